// Terminal options: appearance (handed to every widget), behaviour (read by panes
// when events happen), the zoom steps, and the font list rule.
import type { ITheme } from '@xterm/xterm';

export type CursorStyle = 'bar' | 'block' | 'underline';
export type Renderer = 'webgl' | 'dom';

export interface AppearanceOptions {
  fontFamily: string;
  fontSize: number;
  lineHeight: number;
  cursorStyle: CursorStyle;
  cursorBlink: boolean;
  scrollback: number;
  screenReaderMode: boolean;
  theme: ITheme;
}

export interface BehaviourOptions {
  copyOnSelect: boolean;
  rightClickPaste: boolean;
  ctrlCCopiesSelection: boolean;
  confirmMultilinePaste: boolean;
  renderer: Renderer;
}

const FALLBACK_FONTS = '"Cascadia Mono", Consolas, monospace';

export const DEFAULT_APPEARANCE: AppearanceOptions = {
  fontFamily: `"Cascadia Code", ${FALLBACK_FONTS}`,
  fontSize: 14,
  lineHeight: 1.2,
  cursorStyle: 'bar',
  cursorBlink: true,
  scrollback: 10000,
  screenReaderMode: false,
  theme: {},
};

export const DEFAULT_BEHAVIOUR: BehaviourOptions = {
  copyOnSelect: false,
  rightClickPaste: true,
  ctrlCCopiesSelection: true,
  confirmMultilinePaste: true,
  renderer: 'webgl',
};

export const ZOOM_MIN = -6;
export const ZOOM_MAX = 20;
export const MIN_FONT_SIZE = 6;

/** A single font name gets the fall-backs; a list written by the user is kept. */
export function fontListFrom(name: string): string {
  const trimmed = name.trim();
  if (trimmed.includes(',')) return trimmed;
  const quoted = trimmed.startsWith('"') ? trimmed : `"${trimmed}"`;
  return `${quoted}, ${FALLBACK_FONTS}`;
}

export function clampZoom(steps: number): number {
  return Math.max(ZOOM_MIN, Math.min(ZOOM_MAX, steps));
}

export function effectiveFontSize(configured: number, steps: number): number {
  return Math.max(MIN_FONT_SIZE, configured + steps);
}

/** The page's terminal options: appearance, behaviour and zoom, with change listeners. */
export function createTerminalOptions() {
  let appearance: AppearanceOptions = DEFAULT_APPEARANCE;
  let behaviour: BehaviourOptions = DEFAULT_BEHAVIOUR;
  let zoomSteps = 0;
  // A software GL draws WebGL slower than the DOM renderer does: without a GPU the
  // "webgl" setting stands, and the widgets draw with the DOM.
  let gpu = true;
  const listeners = new Set<() => void>();
  const notify = () => {
    for (const listener of [...listeners]) listener();
  };
  return {
    appearance: (): AppearanceOptions => appearance,
    /** The options a widget receives: the configured ones with the zoomed font size. */
    widgetOptions: (): AppearanceOptions => ({ ...appearance, fontSize: effectiveFontSize(appearance.fontSize, zoomSteps) }),
    behaviour: (): BehaviourOptions => behaviour,
    /** The renderer a new widget draws with: the setting's, as far as the machine has a GPU. */
    renderer: (): Renderer => (gpu ? behaviour.renderer : 'dom'),
    setGpu(available: boolean): void {
      gpu = available;
    },
    zoomSteps: (): number => zoomSteps,
    setBehaviour(options: BehaviourOptions): void {
      behaviour = options;
    },
    setAppearance(options: AppearanceOptions): void {
      appearance = options;
      notify();
    },
    /** +1, -1 or 'reset'; returns whether the steps changed. */
    zoom(change: 1 | -1 | 'reset'): boolean {
      const next = change === 'reset' ? 0 : clampZoom(zoomSteps + change);
      if (next === zoomSteps) return false;
      zoomSteps = next;
      notify();
      return true;
    },
    /** Called whenever the widget options change (appearance or zoom); returns the unsubscribe. */
    onWidgetOptionsChange(listener: () => void): () => void {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

export type TerminalOptions = ReturnType<typeof createTerminalOptions>;
