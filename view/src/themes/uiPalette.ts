// The interface colours derived from a terminal palette: the chrome takes the terminal's
// background and foreground, mixed, and the terminal's blue as its accent.
import { mixColors } from './color';
import type { TerminalPalette, ThemeType, UiPalette } from './theme';

export function deriveUiPalette(terminal: TerminalPalette, type: ThemeType): UiPalette {
  const dark = type === 'dark';
  const bg = terminal.background;
  const fg = terminal.foreground;
  const shade = mixColors(bg, '#000000', dark ? 0.22 : 0.05);
  return {
    background: shade,
    surface: mixColors(bg, fg, dark ? 0.06 : 0.02),
    surfaceHover: mixColors(bg, fg, 0.11),
    border: mixColors(bg, fg, 0.17),
    text: fg,
    textMuted: mixColors(bg, fg, 0.62),
    accent: terminal.blue,
    tabActive: bg,
    tabInactive: shade,
  };
}
