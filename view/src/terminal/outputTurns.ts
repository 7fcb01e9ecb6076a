// Turns on the page's thread for the terminals' output. The widget parses each write whole,
// and every widget with writes pending takes a turn of the page's thread before a key's
// echo in another one is parsed and drawn: five cells flooding with large writes held a
// key's echo in the cell being typed into for a hundred milliseconds and more.
//
// So the focused terminal's output goes to its widget at once, in the task that brought
// it, as before. Every other terminal's output (a hidden tab's, a grid cell's the user is
// not typing into) is held in order and handed over a slice at a time: one slice in its
// widget at most, the next once the widget has parsed the last. How fast the turns come
// follows the focused terminal:
// - while it is in use (it had output a moment ago), a turn is one slice and the next
//   turn a timer: the browser clamps nested timers to 4 ms, so the others take a small
//   share of the thread and a key's echo finds little parsing ahead of it;
// - while it is quiet (or none is focused), a turn goes on in the task that parsed the last
//   slice, slice after slice, until it has used its share of that task's time, and the next
//   turn is a posted task, which is not clamped and waits only behind the tasks already
//   queued (a key's, the other lanes'): a hidden tab's `cat` parses about as fast as a
//   shown one's.
// Held output is neither dropped nor reordered, and it is confirmed only once parsed: the
// write pacer counts it as unconfirmed, so its watermarks hold the host's reading of a busy
// session back as before. A terminal that becomes focused has what it holds written at its
// next turn.
import type { PacedSink } from './writePacer';

/** Most text written at once into a widget that is not focused. */
export const SLICE = 16 * 1024;
/** While the focused terminal is quiet: the time a turn goes on for, slice after slice, ms. */
export const TURN_BUDGET_MS = 2;
/** How long after its last output the focused terminal counts as quiet, ms. */
export const QUIET_MS = 1000;

/** Where the turns run, and the time to measure turns and quiet by. */
export interface TurnScheduler {
  /** Runs callback in a task of its own, after the tasks already queued. */
  post(callback: () => void): void;
  /** Runs callback on a timer of no delay, which the browser clamps when timers nest. */
  later(callback: () => void): void;
  now(): number;
}

/** The browser's tasks: posted ones are messages on a channel of the page's own. */
export function browserTasks(): TurnScheduler {
  let channel: MessageChannel | null = null;
  const queued: Array<() => void> = [];
  return {
    later: (callback) => void setTimeout(callback, 0),
    post(callback) {
      if (!channel) {
        channel = new MessageChannel();
        channel.port1.onmessage = () => queued.shift()?.();
      }
      queued.push(callback);
      channel.port2.postMessage(null);
    },
    now: () => performance.now(),
  };
}

/** One terminal's way into its widget; disposing it drops what it still holds. */
export interface OutputLane extends PacedSink {
  dispose(): void;
}

const isHighSurrogate = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;

interface Held {
  data: string;
  done: () => void;
}

class Lane implements OutputLane {
  private readonly held: Held[] = [];
  /** Characters of the first held piece already written. */
  private offset = 0;
  private inWidget = false;
  private queued = false;
  private disposed = false;
  /** When the turn under way parsed its first slice; null until it has. */
  private turnStart: number | null = null;

  constructor(
    private readonly id: string,
    private readonly sink: PacedSink,
    private readonly turns: OutputTurns,
  ) {}

  private focused(): boolean {
    return this.turns.focusedId() === this.id;
  }

  write(data: string, done: () => void): void {
    if (this.disposed) return;
    if (this.focused()) {
      this.turns.focusedWrote();
      this.writeHeld();
      this.sink.write(data, done);
      return;
    }
    this.held.push({ data, done });
    this.schedule();
  }

  dispose(): void {
    this.disposed = true;
    this.held.length = 0;
  }

  private schedule(): void {
    if (this.queued || this.inWidget || this.held.length === 0 || this.disposed) return;
    this.queued = true;
    if (this.turns.quiet()) this.turns.tasks.post(() => this.turn());
    else this.turns.tasks.later(() => this.turn());
  }

  private turn(): void {
    this.queued = false;
    this.turnStart = null;
    if (this.disposed) return;
    if (this.focused()) this.writeHeld();
    else this.writeSlice();
  }

  // Everything held, in order, the rest of a piece begun in slices first.
  private writeHeld(): void {
    for (const { data, done } of this.held.splice(0)) {
      const rest = this.offset > 0 ? data.slice(this.offset) : data;
      this.offset = 0;
      this.sink.write(rest, done);
    }
  }

  // At most a slice: the rest of the first piece, or as many whole small pieces as fit. The
  // pieces it ends are confirmed once the widget has parsed it.
  private writeSlice(): void {
    const parts: string[] = [];
    const ended: Array<() => void> = [];
    let size = 0;
    const slice = this.turns.slice;
    while (this.held.length > 0 && size < slice) {
      const piece = this.held[0];
      let take = Math.min(piece.data.length - this.offset, slice - size);
      // A character of two UTF-16 units stays whole (one unit is left for the next slice).
      if (take > 1 && this.offset + take < piece.data.length && isHighSurrogate(piece.data.charCodeAt(this.offset + take - 1))) take--;
      parts.push(piece.data.slice(this.offset, this.offset + take));
      size += take;
      this.offset += take;
      if (this.offset < piece.data.length) break;
      this.held.shift();
      this.offset = 0;
      ended.push(piece.done);
    }
    if (size === 0) return;
    this.inWidget = true;
    this.sink.write(parts.length === 1 ? parts[0] : parts.join(''), () => {
      this.inWidget = false;
      for (const done of ended) done();
      if (this.disposed || this.held.length === 0) return;
      if (!this.focused() && this.turns.quiet() && this.inTurn()) this.writeSlice();
      else this.schedule();
    });
  }

  // Whether the turn under way has time for another slice in the task that parsed the last.
  private inTurn(): boolean {
    const now = this.turns.tasks.now();
    this.turnStart ??= now;
    return now - this.turnStart < this.turns.budgetMs;
  }
}

export class OutputTurns {
  /** When the focused terminal last had output. */
  private lastFocusedOutput = -Infinity;

  constructor(
    /** The id of the terminal the user types into, if any. */
    readonly focusedId: () => string | null,
    readonly tasks: TurnScheduler = browserTasks(),
    readonly slice = SLICE,
    readonly budgetMs = TURN_BUDGET_MS,
    private readonly quietMs = QUIET_MS,
  ) {}

  /** The lane of terminal id into its widget. */
  lane(id: string, sink: PacedSink): OutputLane {
    return new Lane(id, sink, this);
  }

  focusedWrote(): void {
    this.lastFocusedOutput = this.tasks.now();
  }

  /** Whether the focused terminal (if any) has had no output for a while. */
  quiet(): boolean {
    return this.tasks.now() - this.lastFocusedOutput >= this.quietMs;
  }
}
