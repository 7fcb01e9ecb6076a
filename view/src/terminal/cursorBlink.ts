// The cursor's blink as a widget add-on: it blinks only where the user types, and rests
// after a while without typing or output (BlinkRest). The DOM renderer's blink is stepped
// by CursorPhase, as its own animation would keep the page drawing at every frame; the GPU
// renderer blinks by itself. The widget is taken through the members named below (widget.ts,
// the one file that uses the widget library itself, loads this add-on into it).
import { BlinkRest } from './blinkRest';
import { CursorPhase } from './cursorPhase';
import type { GpuState } from './gpuFallback';
import { Teardown } from './teardown';

/** The widget's cursor colour when the theme names none. */
const DEFAULT_CURSOR = '#ffffff';

interface Subscription {
  dispose(): void;
}

/** What this add-on takes from the widget. */
export interface BlinkTerminal {
  readonly element: HTMLElement | undefined;
  readonly textarea: HTMLTextAreaElement | undefined;
  readonly options: { cursorBlink?: boolean; readonly theme?: { readonly cursor?: string } };
  onData(listener: () => void): Subscription;
  onWriteParsed(listener: () => void): Subscription;
}

/** Where no GPU renderer was asked for: the DOM renderer draws throughout. */
const DOM_ONLY: GpuState = { drawing: () => false, onFallBack: () => () => {} };

export class CursorBlink {
  private readonly teardown = new Teardown();
  private terminal: BlinkTerminal | null = null;
  private phase: CursorPhase | null = null;
  private rest: BlinkRest | null = null;
  private blinking = false;

  constructor(
    /** The cursor blink setting. */
    private wanted: boolean,
    private readonly gpu: GpuState = DOM_ONLY,
  ) {}

  activate(terminal: BlinkTerminal): void {
    const element = terminal.element;
    if (!element || this.terminal || this.teardown.ended) return;
    this.terminal = terminal;
    this.phase = new CursorPhase(element);
    this.teardown.add(this.phase);
    this.showColour();
    this.rest = new BlinkRest(this.wanted, (on) => {
      this.blinking = on;
      this.show();
    });
    this.teardown.add(this.rest);
    const wake = () => {
      this.rest?.activity();
      this.stepPhase();
    };
    const stepPhase = () => this.stepPhase();
    this.teardown.add(terminal.onData(wake), terminal.onWriteParsed(wake));
    const textarea = terminal.textarea;
    textarea?.addEventListener('focus', wake);
    textarea?.addEventListener('blur', stepPhase);
    this.teardown.add(() => {
      textarea?.removeEventListener('focus', wake);
      textarea?.removeEventListener('blur', stepPhase);
    });
    // The DOM renderer that takes over draws its blink by the phase, at once rather than
    // from the next key or output.
    this.teardown.add(this.gpu.onFallBack(() => this.show()));
  }

  /** The cursor blink setting changed (or was given again). */
  setWanted(wanted: boolean): void {
    if (this.teardown.ended) return;
    this.wanted = wanted;
    this.rest?.setWanted(wanted);
  }

  /** The cursor's colour in the off phase follows the theme's. */
  showColour(): void {
    const terminal = this.terminal;
    if (!terminal || this.teardown.ended) return;
    terminal.element?.style.setProperty('--cursor-phase-off-color', terminal.options.theme?.cursor ?? DEFAULT_CURSOR);
  }

  dispose(): void {
    this.teardown.dispose();
  }

  // The GPU renderer blinks by itself, so its option follows the rest. The DOM renderer's
  // blink is the phase and its option stays as set: any option change makes that renderer
  // rewrite its style sheet, which restyles every terminal in the page (tens of ms with
  // ten tabs, at every rest and every wake).
  private show(): void {
    const terminal = this.terminal;
    if (!terminal || this.teardown.ended) return;
    const option = this.gpu.drawing() ? this.blinking : this.wanted;
    if (terminal.options.cursorBlink !== option) terminal.options.cursorBlink = option;
    this.stepPhase();
  }

  private stepPhase(): void {
    const terminal = this.terminal;
    if (!terminal || this.teardown.ended) return;
    this.phase?.set(this.blinking && !this.gpu.drawing() && document.activeElement === terminal.textarea);
  }
}
