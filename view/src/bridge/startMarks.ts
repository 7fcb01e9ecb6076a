// The page's start marks (the script running, the root view mounted, the host's answers the
// first terminal waits for, the first terminal, its first output, the first frame after it) as performance marks, and their one report
// to the host log: the log line splits the time from the page's start to its first
// terminal frame, which the host alone cannot see.
import type { LogLevel } from './wire';

export type StartMark = 'script' | 'mounted' | 'answers' | 'first-terminal' | 'first-output' | 'first-frame';

const INFO_LEVEL: LogLevel = 3;
const PREFIX = 'tevra:';
const ORDER: StartMark[] = ['script', 'mounted', 'answers', 'first-terminal', 'first-output', 'first-frame'];
const marked = new Set<StartMark>();
const waiting = new Map<StartMark, Set<() => void>>();

/** Sets the mark the first time only: later terminals and writes leave the start's figure alone. */
export function markOnce(mark: StartMark): void {
  if (marked.has(mark)) return;
  marked.add(mark);
  try {
    performance.mark(PREFIX + mark);
  } catch {
    // An engine without user timing marks still runs the page; the report names the mark missing.
  }
  const listeners = waiting.get(mark);
  waiting.delete(mark);
  for (const listener of listeners ?? []) listener();
}

/** Calls `listener` once the mark is set (at once when it already is); returns the unsubscribe. */
function whenMarked(mark: StartMark, listener: () => void): () => void {
  if (marked.has(mark)) {
    listener();
    return () => {};
  }
  const listeners = waiting.get(mark) ?? new Set();
  waiting.set(mark, listeners);
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The log line: each mark's time since the page's start, the document's arrival, and that start as wall time. */
export function startReportText(at: (name: string) => number | null, navigation: { responseEnd: number } | null, origin: number): string {
  const ms = (value: number | null) => (value === null ? '—' : `${Math.round(value)} ms`);
  const parts = [`página recebida ${ms(navigation ? navigation.responseEnd : null)}`];
  for (const mark of ORDER) parts.push(`${mark} ${ms(at(PREFIX + mark))}`);
  return `[ui] início da página: ${parts.join(', ')} (desde o início da página, ${origin.toFixed(1)} ms da época)`;
}

function markTime(name: string): number | null {
  const entry = performance.getEntriesByName(name, 'mark')[0];
  return entry ? entry.startTime : null;
}

/**
 * Once the first output has been written, waits for the frame that draws it, sets the
 * last mark, writes the report and calls `drawn` (the page's work that waits for its first
 * frame). Returns the operation that stops waiting.
 */
export function reportStartWhenDrawn(
  log: (level: LogLevel, message: string) => Promise<unknown>,
  drawn: () => void,
): () => void {
  let stopped = false;
  let frame = 0;
  const finish = () => {
    if (stopped) return;
    stopped = true;
    markOnce('first-frame');
    const navigation = (performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming | undefined) ?? null;
    // A failing log call is ignored: the report is a measurement, the page goes on without it.
    void log(INFO_LEVEL, startReportText(markTime, navigation, performance.timeOrigin)).catch(() => {});
    drawn();
  };
  // The frame that draws the output is painted after its animation frame callbacks: the
  // task after the next animation frame runs once it is on screen.
  const unsubscribe = whenMarked('first-output', () => {
    if (!stopped) frame = requestAnimationFrame(() => setTimeout(finish, 0));
  });
  return () => {
    stopped = true;
    unsubscribe();
    cancelAnimationFrame(frame);
  };
}
