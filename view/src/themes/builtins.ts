// The themes compiled into the view, in picker order. They go through the same
// normalisation as an imported theme; the interface colours not given are derived.
import { normalizeTheme } from './normalize';
import type { Theme } from './theme';

export const BUILTIN_THEME_DEFINITIONS: readonly unknown[] = [
  {
    id: 'tevra-dark',
    name: 'Tevra Dark',
    type: 'dark',
    ui: { accent: '#5b8cff' },
    terminal: {
      background: '#16181d', foreground: '#e6e6e6', cursor: '#5b8cff', selectionBackground: '#5b8cff55',
      black: '#1d1f24', red: '#e06c75', green: '#98c379', yellow: '#e5c07b',
      blue: '#61afef', magenta: '#c678dd', cyan: '#56b6c2', white: '#dcdfe4',
      brightBlack: '#5c6370', brightRed: '#ff7b86', brightGreen: '#b5e890', brightYellow: '#ffd88f',
      brightBlue: '#82c4ff', brightMagenta: '#e09bff', brightCyan: '#7fdbe6', brightWhite: '#ffffff',
    },
  },
  {
    id: 'tevra-light',
    name: 'Tevra Light',
    type: 'light',
    ui: { accent: '#3b6fe0', background: '#eef0f3', tabInactive: '#eef0f3', surface: '#ffffff' },
    terminal: {
      background: '#fbfbfc', foreground: '#24292f', cursor: '#3b6fe0', selectionBackground: '#3b6fe033',
      black: '#24292f', red: '#cf222e', green: '#116329', yellow: '#9a6700',
      blue: '#0969da', magenta: '#8250df', cyan: '#1b7c83', white: '#6e7781',
      brightBlack: '#57606a', brightRed: '#a40e26', brightGreen: '#1a7f37', brightYellow: '#7d4e00',
      brightBlue: '#218bff', brightMagenta: '#a475f9', brightCyan: '#3192aa', brightWhite: '#8c959f',
    },
  },
  {
    id: 'dracula',
    name: 'Dracula',
    type: 'dark',
    ui: { accent: '#bd93f9' },
    terminal: {
      background: '#282a36', foreground: '#f8f8f2', cursor: '#f8f8f2', selectionBackground: '#44475a',
      black: '#21222c', red: '#ff5555', green: '#50fa7b', yellow: '#f1fa8c',
      blue: '#bd93f9', magenta: '#ff79c6', cyan: '#8be9fd', white: '#f8f8f2',
      brightBlack: '#6272a4', brightRed: '#ff6e6e', brightGreen: '#69ff94', brightYellow: '#ffffa5',
      brightBlue: '#d6acff', brightMagenta: '#ff92df', brightCyan: '#a4ffff', brightWhite: '#ffffff',
    },
  },
  {
    id: 'one-half-dark',
    name: 'One Half Dark',
    type: 'dark',
    terminal: {
      background: '#282c34', foreground: '#dcdfe4', cursor: '#a3b3cc', selectionBackground: '#474e5d',
      black: '#282c34', red: '#e06c75', green: '#98c379', yellow: '#e5c07b',
      blue: '#61afef', magenta: '#c678dd', cyan: '#56b6c2', white: '#dcdfe4',
      brightBlack: '#5a6374', brightRed: '#e06c75', brightGreen: '#98c379', brightYellow: '#e5c07b',
      brightBlue: '#61afef', brightMagenta: '#c678dd', brightCyan: '#56b6c2', brightWhite: '#dcdfe4',
    },
  },
  {
    id: 'one-half-light',
    name: 'One Half Light',
    type: 'light',
    terminal: {
      background: '#fafafa', foreground: '#383a42', cursor: '#4f525d', selectionBackground: '#bfceff',
      black: '#383a42', red: '#e45649', green: '#50a14f', yellow: '#c18401',
      blue: '#0184bc', magenta: '#a626a4', cyan: '#0997b3', white: '#fafafa',
      brightBlack: '#4f525e', brightRed: '#e06c75', brightGreen: '#98c379', brightYellow: '#e5c07b',
      brightBlue: '#61afef', brightMagenta: '#c678dd', brightCyan: '#56b6c2', brightWhite: '#ffffff',
    },
  },
  {
    id: 'solarized-dark',
    name: 'Solarized Dark',
    type: 'dark',
    terminal: {
      background: '#002b36', foreground: '#839496', cursor: '#93a1a1', selectionBackground: '#073642',
      black: '#073642', red: '#dc322f', green: '#859900', yellow: '#b58900',
      blue: '#268bd2', magenta: '#d33682', cyan: '#2aa198', white: '#eee8d5',
      brightBlack: '#002b36', brightRed: '#cb4b16', brightGreen: '#586e75', brightYellow: '#657b83',
      brightBlue: '#839496', brightMagenta: '#6c71c4', brightCyan: '#93a1a1', brightWhite: '#fdf6e3',
    },
  },
  {
    id: 'solarized-light',
    name: 'Solarized Light',
    type: 'light',
    terminal: {
      background: '#fdf6e3', foreground: '#657b83', cursor: '#586e75', selectionBackground: '#eee8d5',
      black: '#073642', red: '#dc322f', green: '#859900', yellow: '#b58900',
      blue: '#268bd2', magenta: '#d33682', cyan: '#2aa198', white: '#eee8d5',
      brightBlack: '#002b36', brightRed: '#cb4b16', brightGreen: '#586e75', brightYellow: '#657b83',
      brightBlue: '#839496', brightMagenta: '#6c71c4', brightCyan: '#93a1a1', brightWhite: '#fdf6e3',
    },
  },
  {
    id: 'nord',
    name: 'Nord',
    type: 'dark',
    ui: { accent: '#88c0d0' },
    terminal: {
      background: '#2e3440', foreground: '#d8dee9', cursor: '#d8dee9', selectionBackground: '#434c5e',
      black: '#3b4252', red: '#bf616a', green: '#a3be8c', yellow: '#ebcb8b',
      blue: '#81a1c1', magenta: '#b48ead', cyan: '#88c0d0', white: '#e5e9f0',
      brightBlack: '#4c566a', brightRed: '#bf616a', brightGreen: '#a3be8c', brightYellow: '#ebcb8b',
      brightBlue: '#81a1c1', brightMagenta: '#b48ead', brightCyan: '#8fbcbb', brightWhite: '#eceff4',
    },
  },
];

export const BUILTIN_THEME_IDS: ReadonlySet<string> = new Set(
  BUILTIN_THEME_DEFINITIONS.map((definition) => (definition as { id: string }).id),
);

export function isBuiltinThemeId(id: string): boolean {
  return BUILTIN_THEME_IDS.has(id);
}

/** Normalises the definitions once at start; a failing one is a defect of the build and
 * stops the view. */
export function createBuiltinThemes(definitions: readonly unknown[] = BUILTIN_THEME_DEFINITIONS): Theme[] {
  return definitions.map((definition) => {
    const theme = normalizeTheme(definition, 'builtin');
    if (!theme) throw new Error(`Tema embutido inválido: ${JSON.stringify(definition).slice(0, 60)}`);
    return theme;
  });
}
