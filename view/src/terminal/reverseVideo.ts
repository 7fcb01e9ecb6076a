// The reverse-video screen mode (DECSCNM, CSI ? 5 h and CSI ? 5 l) as a widget add-on: while
// it is set, the widget draws with the theme's foreground and background swapped, as xterm
// does (visual bells flash the screen with it). The widget itself ignores the mode. A full
// reset (ESC c) ends it. The theme the widget is given goes through here, so a theme change
// while the mode is set stays reversed.
import type { ITheme } from '@xterm/xterm';

// The widget's own colours where a theme names none.
const DEFAULT_FOREGROUND = '#ffffff';
const DEFAULT_BACKGROUND = '#000000';
const SCREEN_MODE = 5;

interface Registration {
  dispose(): void;
}

/** What this add-on takes from the widget. */
export interface ReversibleTerminal {
  readonly options: { theme?: ITheme };
  readonly parser: {
    registerCsiHandler(
      id: { prefix: string; final: string },
      handler: (params: (number | number[])[]) => boolean,
    ): Registration;
    registerEscHandler(id: { final: string }, handler: () => boolean): Registration;
  };
}

/** The theme drawn in reverse video: foreground and background swapped, the cursor kept visible. */
export function reversedTheme(theme: ITheme): ITheme {
  const foreground = theme.foreground ?? DEFAULT_FOREGROUND;
  const background = theme.background ?? DEFAULT_BACKGROUND;
  const cursor = theme.cursor === undefined || theme.cursor === foreground ? background : theme.cursor;
  return { ...theme, foreground: background, background: foreground, cursor, cursorAccent: foreground };
}

export class ReverseVideo {
  private terminal: ReversibleTerminal | null = null;
  private theme: ITheme;
  private reversed = false;
  private readonly registrations: Registration[] = [];

  /** shown() runs after each change of the colours drawn. */
  constructor(
    theme: ITheme | undefined,
    private readonly shown: () => void,
  ) {
    this.theme = theme ?? {};
  }

  activate(terminal: ReversibleTerminal): void {
    this.terminal = terminal;
    // Returning false hands the sequence on to the widget, for the other modes it names.
    const mode = (set: boolean) => (params: (number | number[])[]) => {
      if (params.includes(SCREEN_MODE)) this.setReversed(set);
      return false;
    };
    this.registrations.push(
      terminal.parser.registerCsiHandler({ prefix: '?', final: 'h' }, mode(true)),
      terminal.parser.registerCsiHandler({ prefix: '?', final: 'l' }, mode(false)),
      terminal.parser.registerEscHandler({ final: 'c' }, () => {
        this.setReversed(false);
        return false;
      }),
    );
  }

  /** Whether the screen is drawn in reverse video just now. */
  isReversed(): boolean {
    return this.reversed;
  }

  /** The theme the widget is given; drawn reversed while the mode is set. */
  setTheme(theme: ITheme): void {
    if (theme === this.theme) return;
    this.theme = theme;
    this.show();
  }

  private setReversed(reversed: boolean): void {
    if (reversed === this.reversed) return;
    this.reversed = reversed;
    this.show();
  }

  private show(): void {
    if (!this.terminal) return;
    this.terminal.options.theme = this.reversed ? reversedTheme(this.theme) : this.theme;
    this.shown();
  }

  dispose(): void {
    for (const registration of this.registrations.splice(0)) registration.dispose();
    this.terminal = null;
  }
}
