// Colour schemes as users import them: Windows Terminal's flat form, with its
// `purple` names, and a collection of them under `schemes`.

/** A complete Windows Terminal colour scheme with the given name and background. */
export function windowsTerminalScheme(name: string, background = '#101820'): Record<string, string> {
  return {
    name,
    background,
    foreground: '#d0d0d0',
    cursorColor: '#ffcc00',
    selectionBackground: '#334455',
    black: '#000000',
    red: '#cc0000',
    green: '#4e9a06',
    yellow: '#c4a000',
    blue: '#3465a4',
    purple: '#75507b',
    cyan: '#06989a',
    white: '#d3d7cf',
    brightBlack: '#555753',
    brightRed: '#ef2929',
    brightGreen: '#8ae234',
    brightYellow: '#fce94f',
    brightBlue: '#729fcf',
    brightPurple: '#ad7fa8',
    brightCyan: '#34e2e2',
    brightWhite: '#eeeeec',
  };
}
