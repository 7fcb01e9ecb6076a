// The page's steps of the key trace (the host's TEVRA_KEY_TRACE): a key down, its input
// posted to the host, each delivery, the widget's write and parse, the rows drawn and the
// frame after them. Each step is stamped on the wall clock (the page's time origin + now),
// the clock of the host's steps and the bench's screen probe, and the steps go to the host
// in one message once the page has been quiet for SEND_AFTER_MS, so sending them never
// falls between a key and its answer. Off (the host set no flag on the page), a step costs
// one test.
import type { HostPort } from './wire';

export const SEND_AFTER_MS = 40;
export const TRACE_COMMAND = 'transport:trace';

type Step = [number, string];

interface TraceState {
  port: HostPort | null;
  steps: Step[];
  timer: ReturnType<typeof setTimeout> | null;
}

const state: TraceState = { port: null, steps: [], timer: null };

function flagged(win: Window): boolean {
  return (win as unknown as { __tevraKeyTrace?: unknown }).__tevraKeyTrace === true;
}

let enabled = typeof window !== 'undefined' && flagged(window);

/** Whether the host asked for the trace. */
export function keyTraceOn(): boolean {
  return enabled;
}

function send(): void {
  state.timer = null;
  const steps = state.steps;
  state.steps = [];
  if (steps.length === 0 || !state.port) return;
  try {
    state.port.post({ id: 0, cmd: TRACE_COMMAND, args: steps });
  } catch {
    // The trace is a measurement: a page without its host goes on without it.
  }
}

/** Stamps one step; sent with the others once the page is quiet. */
export function traceStep(step: string): void {
  if (!enabled) return;
  state.steps.push([performance.timeOrigin + performance.now(), step]);
  if (state.timer !== null) clearTimeout(state.timer);
  state.timer = setTimeout(send, SEND_AFTER_MS);
}

/** Stamps the next animation frame and the task after it (the frame painted). */
export function traceNextFrame(): void {
  if (!enabled) return;
  requestAnimationFrame(() => {
    traceStep('frame');
    setTimeout(() => traceStep('after frame'), 0);
  });
}

/** Starts the trace when the host flagged the page: keys are stamped as they come down. */
export function installKeyTrace(win: Window, port: HostPort): void {
  enabled = flagged(win);
  if (!enabled) return;
  state.port = port;
  win.addEventListener('keydown', () => traceStep('keydown'), { capture: true });
}
