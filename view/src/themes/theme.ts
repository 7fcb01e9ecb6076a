// The normalised theme: what every theme is in memory, built-in or imported, with the
// names of its interface and terminal colours.

export const ANSI_COLOR_NAMES = [
  'black',
  'red',
  'green',
  'yellow',
  'blue',
  'magenta',
  'cyan',
  'white',
  'brightBlack',
  'brightRed',
  'brightGreen',
  'brightYellow',
  'brightBlue',
  'brightMagenta',
  'brightCyan',
  'brightWhite',
] as const;

/** Colours a palette must have. */
export const REQUIRED_TERMINAL_COLORS = ['background', 'foreground', ...ANSI_COLOR_NAMES] as const;
/** Colours a palette may have; each has a derived default. */
export const OPTIONAL_TERMINAL_COLORS = ['cursor', 'cursorAccent', 'selectionBackground'] as const;
export const TERMINAL_COLOR_NAMES = [...REQUIRED_TERMINAL_COLORS, ...OPTIONAL_TERMINAL_COLORS] as const;

export type TerminalColorName = (typeof TERMINAL_COLOR_NAMES)[number];
/** Also the terminal widget's theme options, so it is handed on unchanged. */
export type TerminalPalette = Record<TerminalColorName, string>;

export const UI_COLOR_NAMES = [
  'background',
  'surface',
  'surfaceHover',
  'border',
  'text',
  'textMuted',
  'accent',
  'tabActive',
  'tabInactive',
] as const;

export type UiColorName = (typeof UI_COLOR_NAMES)[number];
export type UiPalette = Record<UiColorName, string>;

export type ThemeType = 'dark' | 'light';
export type ThemeSource = 'builtin' | 'user';

export interface Theme {
  id: string;
  name: string;
  type: ThemeType;
  ui: UiPalette;
  terminal: TerminalPalette;
  source: ThemeSource;
}

/** The stylesheet's custom property of an interface colour: surfaceHover → --color-surface-hover. */
export function uiColorProperty(name: string): string {
  return `--color-${name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`;
}

/** A copy of the terminal palette, for the terminal's options. */
export function terminalOptionsTheme(theme: Theme): TerminalPalette {
  return { ...theme.terminal };
}

/** What a user theme file holds: the theme without its source. */
export function themeDocument({ source: _source, ...document }: Theme): Omit<Theme, 'source'> {
  return document;
}
