// Paces output into a terminal widget so nothing is ever discarded: the widget
// drops writes once tens of MB are pending, so we count what it has not yet
// confirmed and, above a high watermark, hand the session channel a promise
// that holds back its acknowledgement (and so the host's reading) until the
// widget has caught up below a low watermark. Writes are never awaited one by
// one: the widget confirms at most once per frame.
export const HIGH_WATERMARK = 4 * 1024 * 1024;
export const LOW_WATERMARK = 1024 * 1024;

export interface PacedSink {
  write(data: string, done: () => void): void;
}

export class WritePacer {
  private unconfirmed = 0;
  private waiting: Promise<void> | null = null;
  private release: (() => void) | null = null;
  private disposed = false;

  constructor(
    private readonly sink: PacedSink,
    private readonly high = HIGH_WATERMARK,
    private readonly low = LOW_WATERMARK,
  ) {}

  /** Writes at once; returns a promise only when the caller should hold back. */
  write(data: string): Promise<void> | undefined {
    if (this.disposed) return undefined;
    const size = data.length;
    this.unconfirmed += size;
    this.sink.write(data, () => this.confirm(size));
    if (this.unconfirmed <= this.high) return undefined;
    if (!this.waiting) {
      this.waiting = new Promise<void>((resolve) => (this.release = resolve));
    }
    return this.waiting;
  }

  get pending(): number {
    return this.unconfirmed;
  }

  /** Lets every holder go; a widget being destroyed confirms nothing more. */
  dispose(): void {
    this.disposed = true;
    this.unconfirmed = 0;
    this.wake();
  }

  private confirm(size: number): void {
    if (this.disposed) return;
    this.unconfirmed -= size;
    if (this.unconfirmed <= this.low) this.wake();
  }

  private wake(): void {
    const release = this.release;
    this.waiting = null;
    this.release = null;
    release?.();
  }
}
