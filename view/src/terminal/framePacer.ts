// Paces a terminal's frames while output floods in. Every frame of a scrolling terminal
// redraws every row, and during a burst those frames, not the parsing, take most of the
// page's time: while more than BURST_BYTES arrive within WINDOW_MS, the rows asked to be
// redrawn are gathered and drawn at most once every HOLD_MS. Outside a burst (typing, a
// command's few lines) every request goes through at once, so an echo is never held;
// whatever is gathered is always drawn, at the latest HOLD_MS after the last draw.
// A request is drawn in the next display frame; the first one after a quiet spell of
// QUIET_MS, a few frames (a key's echo, a prompt), is drawn in the same task (drawNow), so
// it is on screen with the page's next paint instead of a frame tick later. Output that
// keeps coming within QUIET_MS goes to the frames alone: rows are drawn at most once a frame.
// A terminal's first draw also goes to the frames: drawn in the task that brings the page's
// first output, it held the page's first paint back.
export const WINDOW_MS = 100;
export const BURST_BYTES = 64 * 1024;
export const HOLD_MS = 100;
export const QUIET_MS = 50;

/** Draws rows start..end of the viewport; redrawOnly when nothing new was written. */
export type DrawRows = (start: number, end: number, redrawOnly: boolean) => void;
/** Draws what the last DrawRows asked for in this task rather than at the next frame. */
export type DrawNow = () => void;

export interface FrameClock {
  now(): number;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const browserClock: FrameClock = {
  now: () => performance.now(),
  setTimeout: (callback, ms) => window.setTimeout(callback, ms),
  clearTimeout: (handle) => window.clearTimeout(handle as number),
};

export class FramePacer {
  private windowStart = -Infinity;
  private windowBytes = 0;
  private burstUntil = -Infinity;
  private lastDraw = -Infinity;
  private held: { start: number; end: number; redrawOnly: boolean } | null = null;
  private timer: unknown = null;
  private disposed = false;

  constructor(
    private readonly draw: DrawRows,
    private readonly clock: FrameClock = browserClock,
    private readonly drawNow: DrawNow | null = null,
  ) {}

  /** Counts output on its way to the widget. */
  wrote(bytes: number): void {
    const now = this.clock.now();
    if (now - this.windowStart >= WINDOW_MS) {
      this.windowStart = now;
      this.windowBytes = 0;
    }
    this.windowBytes += bytes;
    if (this.windowBytes >= BURST_BYTES) this.burstUntil = now + WINDOW_MS;
  }

  /** The widget asks for rows to be redrawn. */
  refresh(start: number, end: number, redrawOnly: boolean): void {
    if (this.disposed) return;
    const now = this.clock.now();
    if (this.held) {
      this.held.start = Math.min(this.held.start, start);
      this.held.end = Math.max(this.held.end, end);
      this.held.redrawOnly &&= redrawOnly;
      // The burst is over: what waits is drawn now rather than at the end of the hold.
      if (now >= this.burstUntil) this.release();
      return;
    }
    if (now >= this.burstUntil || now - this.lastDraw >= HOLD_MS) {
      const quiet = this.lastDraw !== -Infinity && now - this.lastDraw >= QUIET_MS && now >= this.burstUntil;
      this.lastDraw = now;
      this.draw(start, end, redrawOnly);
      if (quiet) this.drawNow?.();
      return;
    }
    this.held = { start, end, redrawOnly };
    this.timer = this.clock.setTimeout(() => {
      this.timer = null;
      this.release();
    }, this.lastDraw + HOLD_MS - now);
  }

  dispose(): void {
    this.disposed = true;
    this.held = null;
    if (this.timer !== null) this.clock.clearTimeout(this.timer);
    this.timer = null;
  }

  private release(): void {
    if (this.timer !== null) this.clock.clearTimeout(this.timer);
    this.timer = null;
    const held = this.held;
    this.held = null;
    if (!held || this.disposed) return;
    this.lastDraw = this.clock.now();
    this.draw(held.start, held.end, held.redrawOnly);
  }
}
