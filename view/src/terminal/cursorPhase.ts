// The on and off phases of a blinking cursor drawn by the DOM renderer, as a class on the
// cursor's own element (the widget makes a new one, in the on phase, whenever it redraws
// the cursor's row). The widget's own blink is a CSS animation, which the engine steps at
// every display frame while it runs (a few per cent of a core for one blinking cursor);
// a class switched on the one element costs a small repaint per phase instead.
// As GTK's own text cursors: 1.2 s from one on phase to the next.
export const PHASE_MS = 600;
export const OFF_CLASS = 'cursor-phase-off';
/** The widget's blinking cursor (it has the class only while focused and blinking). */
const CURSOR = '.xterm-rows .xterm-cursor-blink';

export class CursorPhase {
  private timer: ReturnType<typeof setInterval> | null = null;
  private off = false;

  constructor(
    /** The terminal's element, holding the cursor's. */
    private readonly element: HTMLElement,
    private readonly phaseMs = PHASE_MS,
  ) {}

  /** Blinks from the on phase (again), or stops with the cursor shown. */
  set(blinking: boolean): void {
    this.stop();
    if (!blinking) return;
    this.timer = setInterval(() => {
      this.off = !this.off;
      this.cursor()?.classList.toggle(OFF_CLASS, this.off);
    }, this.phaseMs);
  }

  dispose(): void {
    this.stop();
  }

  private stop(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    this.off = false;
    this.cursor()?.classList.remove(OFF_CLASS);
  }

  private cursor(): Element | null {
    return this.element.querySelector(CURSOR);
  }
}
