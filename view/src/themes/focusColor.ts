// The colour of keyboard focus rings in the dialogs: the theme's accent when it stands
// out at least 3:1 against both surfaces a ring is drawn on (the dialog and its
// navigation column), else the text colour, else black or white: a ring that cannot be
// seen, or that looks like the accent border of a pressed or chosen control, tells the
// keyboard user nothing.
import { contrastRatio, isDarkColor } from './color';
import type { UiPalette } from './theme';

const MIN_CONTRAST = 3;

export function focusColor(ui: UiPalette): string {
  const readable = (colour: string) =>
    contrastRatio(colour, ui.surface) >= MIN_CONTRAST && contrastRatio(colour, ui.background) >= MIN_CONTRAST;
  return [ui.accent, ui.text].find(readable) ?? (isDarkColor(ui.surface) ? '#ffffff' : '#000000');
}
