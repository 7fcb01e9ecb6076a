// Turns on the page's thread for the terminals' output. The widget parses each write whole,
// and every widget with writes pending takes a turn of the page's thread before a key's
// echo in another one is parsed and drawn: five cells flooding with large writes held a
// key's echo in the cell being typed into for a hundred milliseconds and more.
//
// So the focused terminal's output goes to its widget at once, in the task that brought
// it, as before. Every other terminal's output (a hidden tab's, a grid cell's the user is
// not typing into) is held in order and handed over a slice at a time: one slice in its
// widget at most, the next once the widget has parsed the last. The widget calls back from
// the task that parsed the slice, so a turn goes on there, slice after slice, until it has
// used its share of the task's time; then the lane waits for a task of its own, queued
// behind the tasks already waiting (a key's, the focused terminal's output, the other
// lanes'). Ahead of an echo there is then at most one turn per busy terminal, and a busy
// terminal nobody watches still parses nearly as fast as the focused one: the turns are
// posted tasks, which the browser does not clamp to 4 ms as it does nested timers.
// Held output is neither dropped nor reordered, and it is confirmed only once parsed: the
// write pacer counts it as unconfirmed, so its watermarks hold the host's reading of a busy
// session back as before. A terminal that becomes focused has what it holds written at its
// next turn.
import type { PacedSink } from './writePacer';

/** Most text written at once into a widget that is not focused. */
export const SLICE = 16 * 1024;
/** The time a turn goes on for, slice after slice, before the lane waits for a task of its own, ms. */
export const TURN_BUDGET_MS = 2;

/** Where the turns run: a task of their own each, and the time to measure a turn by. */
export interface TurnScheduler {
  /** Runs callback in a task of its own, after the tasks already queued. */
  post(callback: () => void): void;
  now(): number;
}

/** The browser's posted tasks: a message on a channel of the page's own, one task a turn. */
export function postedTasks(): TurnScheduler {
  let channel: MessageChannel | null = null;
  const queued: Array<() => void> = [];
  return {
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
    private readonly focused: () => boolean,
    private readonly sink: PacedSink,
    private readonly tasks: TurnScheduler,
    private readonly slice: number,
    private readonly budgetMs: number,
  ) {}

  write(data: string, done: () => void): void {
    if (this.disposed) return;
    if (this.focused()) {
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
    this.tasks.post(() => this.turn());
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
    while (this.held.length > 0 && size < this.slice) {
      const piece = this.held[0];
      let take = Math.min(piece.data.length - this.offset, this.slice - size);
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
      if (!this.focused() && this.inTurn()) this.writeSlice();
      else this.schedule();
    });
  }

  // Whether the turn under way has time for another slice in the task that parsed the last.
  private inTurn(): boolean {
    const now = this.tasks.now();
    this.turnStart ??= now;
    return now - this.turnStart < this.budgetMs;
  }
}

export class OutputTurns {
  constructor(
    /** The id of the terminal the user types into, if any. */
    private readonly focusedId: () => string | null,
    private readonly tasks: TurnScheduler = postedTasks(),
    private readonly slice = SLICE,
    private readonly budgetMs = TURN_BUDGET_MS,
  ) {}

  /** The lane of terminal id into its widget. */
  lane(id: string, sink: PacedSink): OutputLane {
    return new Lane(() => this.focusedId() === id, sink, this.tasks, this.slice, this.budgetMs);
  }
}
