// The colours the stylesheet draws the chrome with, from a theme's interface palette, and
// the contrast rule they keep in every theme, built-in or imported:
// - text (normal, muted, in the accent or a status colour) reads at 4.5:1 or more on
//   every background it is drawn on, and white reads so on the filled buttons;
// - the accent, which draws focus rings and state marks (the active tab's marker, selected
//   items), stands out at 3:1 or more from every background beside it, and so does the
//   dialogs' focus ring, chosen from these colours.
// A colour that falls short is moved towards black or white (whichever the backgrounds
// stand out from) just far enough; a background is moved only when even black or white
// text could not read on it. The theme itself is not changed: its interface palette stays
// as its document has it, and its terminals draw its terminal palette as written.
import { mixColors, opaqueColor } from './color';
import { BLACK, fartherEnd, lowestContrast, MARK_CONTRAST, TEXT_CONTRAST, WHITE, withContrast } from './contrast';
import { focusColor } from './focusColor';
import { UI_COLOR_NAMES, type UiPalette } from './theme';

export const CHROME_COLOR_NAMES = [
  ...UI_COLOR_NAMES,
  /** Keyboard focus rings in the dialogs (focusColor.ts). */
  'focus',
  /** The accent as the colour of text and glyphs. */
  'accentText',
  /** The accent as the fill of a primary button, under white text. */
  'accentFill',
  /** Error texts and destructive actions' labels and marks. */
  'danger',
  /** The fill of a destructive button, under white text. */
  'dangerFill',
  'warning',
  'success',
  /** The surface tinted with the accent (pressed toggles). */
  'accentTint',
  /** The surface tinted with the status colours (banners). */
  'warningTint',
  'dangerTint',
] as const;

export type ChromeColorName = (typeof CHROME_COLOR_NAMES)[number];
export type ChromePalette = Record<ChromeColorName, string>;

/** The status colours every theme starts from. */
const STATUS_COLORS = { danger: '#e5534b', warning: '#d29922', success: '#3fb950' } as const;

/** The text on a filled button. */
const FILL_TEXT = WHITE;

/** How much of the accent or a status colour tints the surface. */
const ACCENT_TINT = 0.2;
const STATUS_TINT = 0.12;

const BACKGROUND_NAMES = ['background', 'surface', 'surfaceHover', 'tabActive', 'tabInactive'] as const;
type Backgrounds = Pick<UiPalette, (typeof BACKGROUND_NAMES)[number]>;

export function chromePalette(theme: UiPalette): ChromePalette {
  const ui = Object.fromEntries(UI_COLOR_NAMES.map((name) => [name, opaqueColor(theme[name])])) as UiPalette;
  // Text moves towards the end the backgrounds stand out from more; each background
  // leaves that end room to read on it.
  const end = fartherEnd(BACKGROUND_NAMES.map((name) => ui[name]));
  const away = end === WHITE ? BLACK : WHITE;
  const roomForEnd = (color: string) => withContrast(color, [end], TEXT_CONTRAST, away);
  const grounds = Object.fromEntries(BACKGROUND_NAMES.map((name) => [name, roomForEnd(ui[name])])) as Backgrounds;
  const groundList = Object.values(grounds);
  const asText = (color: string, on: readonly string[]) => withContrast(color, on, TEXT_CONTRAST, end);
  const asFill = (color: string) => withContrast(color, [FILL_TEXT], TEXT_CONTRAST, BLACK);

  const accent = withContrast(ui.accent, groundList, MARK_CONTRAST, end);
  const text = asText(ui.text, groundList);
  const textMuted = asText(ui.textMuted, groundList);
  const danger = asText(STATUS_COLORS.danger, groundList);
  const warning = asText(STATUS_COLORS.warning, groundList);
  // A tint gives way to the text on it, moving away from the end when the text can read
  // there; the text then moves as on any background, which the tint leaves room for.
  const textCanRead = lowestContrast(away, [text, textMuted]) >= TEXT_CONTRAST;
  const tint = (color: string, weight: number) => {
    const tinted = roomForEnd(mixColors(grounds.surface, color, weight));
    return textCanRead ? withContrast(tinted, [text, textMuted], TEXT_CONTRAST, away) : tinted;
  };
  const tints = {
    accentTint: tint(accent, ACCENT_TINT),
    warningTint: tint(warning, STATUS_TINT),
    dangerTint: tint(danger, STATUS_TINT),
  };
  const textGrounds = [...groundList, ...Object.values(tints)];
  const readable = { ...grounds, border: ui.border, text: asText(text, textGrounds), textMuted: asText(textMuted, textGrounds), accent };
  return {
    ...readable,
    focus: focusColor(readable),
    accentText: asText(accent, groundList),
    accentFill: asFill(accent),
    danger,
    dangerFill: asFill(STATUS_COLORS.danger),
    warning,
    success: asText(STATUS_COLORS.success, groundList),
    ...tints,
  };
}
