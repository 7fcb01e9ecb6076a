// Turns on the page's thread for the terminals' output. The widget parses each write whole,
// and every widget with writes pending takes a turn of the page's thread before a key's
// echo in another one is parsed and drawn: five cells flooding with large writes held a
// key's echo in the cell being typed into for a hundred milliseconds and more.
//
// So the focused terminal's output goes to its widget at once, in the task that brought
// it, as before. Every other terminal's output (a hidden tab's, a grid cell's the user is
// not typing into) is held in order and handed over a slice at a time: one slice in its
// widget at most, the next a turn after the widget has parsed the last. Ahead of an echo
// there is then at most one slice per busy terminal. Held output is neither dropped nor
// reordered, and it is confirmed only once parsed: the write pacer counts it as unconfirmed,
// so its watermarks hold the host's reading of a busy session back as before. A terminal
// that becomes focused has what it holds written at its next turn.
import type { PacedSink } from './writePacer';

/** Most text written at once into a widget that is not focused. */
export const SLICE = 16 * 1024;
/** The wait after a slice is parsed before the next: another task, so other work runs between. */
export const TURN_MS = 0;

/** The timers the turns run on (the browser's, or a test's clock). */
export interface TurnClock {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const browserTimers: TurnClock = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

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
  private timer: unknown = null;
  private disposed = false;

  constructor(
    private readonly focused: () => boolean,
    private readonly sink: PacedSink,
    private readonly clock: TurnClock,
    private readonly slice: number,
    private readonly turnMs: number,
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
    if (this.timer !== null) this.clock.clearTimeout(this.timer);
    this.timer = null;
  }

  private schedule(): void {
    if (this.timer !== null || this.inWidget || this.held.length === 0 || this.disposed) return;
    this.timer = this.clock.setTimeout(() => this.turn(), this.turnMs);
  }

  private turn(): void {
    this.timer = null;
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
      this.schedule();
    });
  }
}

export class OutputTurns {
  constructor(
    /** The id of the terminal the user types into, if any. */
    private readonly focusedId: () => string | null,
    private readonly clock: TurnClock = browserTimers,
    private readonly slice = SLICE,
    private readonly turnMs = TURN_MS,
  ) {}

  /** The lane of terminal id into its widget. */
  lane(id: string, sink: PacedSink): OutputLane {
    return new Lane(() => this.focusedId() === id, sink, this.clock, this.slice, this.turnMs);
  }
}
