// Paces output into a terminal widget so nothing is ever discarded: the widget
// drops writes once tens of MB are pending, so we count what it has not yet
// confirmed and, above a high watermark, hand the session channel a promise
// that holds back its acknowledgement (and so the host's reading) until the
// widget has caught up below a low watermark. Writes are never awaited one by
// one: the widget confirms at most once per frame.
//
// Output is also joined on its way in: every message of one host delivery arrives in
// the same task, one per pseudo-terminal read, and the widget parses a few large
// writes several times faster than many small ones. What arrives in a task goes to
// the widget as one write at the end of it (or at once when a batch is full), so a
// keystroke's echo is never held back past the task that brought it.
// The host holds at most 1 MiB per channel unacknowledged; the widget is allowed as much
// again before the acknowledgement waits, so a burst keeps a few MiB in flight, not tens.
export const HIGH_WATERMARK = 1024 * 1024;
export const LOW_WATERMARK = 256 * 1024;
export const MAX_BATCH = 256 * 1024;

export interface PacedSink {
  write(data: string, done: () => void): void;
}

export class WritePacer {
  private unconfirmed = 0;
  private waiting: Promise<void> | null = null;
  private release: (() => void) | null = null;
  private disposed = false;
  private batch: string[] = [];
  private batchSize = 0;
  private flushQueued = false;

  constructor(
    private readonly sink: PacedSink,
    private readonly high = HIGH_WATERMARK,
    private readonly low = LOW_WATERMARK,
    private readonly maxBatch = MAX_BATCH,
  ) {}

  /** Takes the data for the widget; returns a promise only when the caller should hold back. */
  write(data: string): Promise<void> | undefined {
    if (this.disposed || data.length === 0) return undefined;
    this.unconfirmed += data.length;
    this.batch.push(data);
    this.batchSize += data.length;
    if (this.batchSize >= this.maxBatch) this.flush();
    else if (!this.flushQueued) {
      this.flushQueued = true;
      queueMicrotask(() => {
        this.flushQueued = false;
        this.flush();
      });
    }
    if (this.unconfirmed <= this.high) return undefined;
    if (!this.waiting) {
      this.waiting = new Promise<void>((resolve) => (this.release = resolve));
    }
    return this.waiting;
  }

  get pending(): number {
    return this.unconfirmed;
  }

  /** Lets every holder go; a widget being destroyed takes and confirms nothing more. */
  dispose(): void {
    this.disposed = true;
    this.unconfirmed = 0;
    this.batch = [];
    this.batchSize = 0;
    this.wake();
  }

  private flush(): void {
    if (this.disposed || this.batch.length === 0) return;
    const data = this.batch.length === 1 ? this.batch[0] : this.batch.join('');
    this.batch = [];
    this.batchSize = 0;
    this.sink.write(data, () => this.confirm(data.length));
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
