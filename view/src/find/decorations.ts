// The match colours of the find bar, taken from the current theme at every search so
// that a theme change shows from the next search on.
import { mixColors } from '../themes/color';
import type { Theme } from '../themes/theme';
import type { SearchDecorations } from '../terminal/widget';

const DEFAULT_ACCENT = '#5b8cff';
const DEFAULT_BACKGROUND = '#000000';
/** How far the other matches lean from the terminal background towards the accent. */
const MATCH_MIX = 0.35;

export function searchDecorations(theme: Pick<Theme, 'ui' | 'terminal'> | null): SearchDecorations {
  const accent = theme?.ui.accent ?? DEFAULT_ACCENT;
  const background = theme?.terminal.background ?? DEFAULT_BACKGROUND;
  return {
    matchBackground: mixColors(background, accent, MATCH_MIX),
    matchOverviewRuler: accent,
    activeMatchBackground: accent,
    activeMatchColorOverviewRuler: accent,
  };
}
