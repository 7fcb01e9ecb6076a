// A blinking cursor rests after a while without typing or output, as GTK's text
// cursors do (its blink timeout is 10 s): a terminal that only waits then draws nothing,
// where a blinking one would keep the page drawing for ever.
export const BLINK_REST_MS = 10_000;

export class BlinkRest {
  private wanted: boolean;
  private resting = false;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    wanted: boolean,
    /** Sets the widget's own blink option. */
    private readonly setBlink: (on: boolean) => void,
    private readonly restAfterMs = BLINK_REST_MS,
  ) {
    this.wanted = wanted;
    this.activity();
  }

  /** The setting changed. */
  setWanted(wanted: boolean): void {
    this.wanted = wanted;
    if (wanted) {
      this.activity();
      return;
    }
    this.stopTimer();
    this.resting = false;
    this.setBlink(false);
  }

  /** Typing, output or focus: blink again (if wanted) and start the rest time anew. */
  activity(): void {
    if (!this.wanted) return;
    if (this.resting || this.timer === null) this.setBlink(true);
    this.resting = false;
    this.stopTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.resting = true;
      this.setBlink(false);
    }, this.restAfterMs);
  }

  dispose(): void {
    this.stopTimer();
    this.wanted = false;
  }

  private stopTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
