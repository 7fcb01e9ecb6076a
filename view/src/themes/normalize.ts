// Normalisation of the shapes a theme file may hold: a theme document (colours
// under `terminal`), a flat colour scheme (the colours beside the name, as Windows
// Terminal writes them) and a collection of either under `schemes`. Whatever passes
// becomes a complete theme; the rest is no theme.
import { slugify } from '../text/slugify';
import { isColor, isDarkColor, mixColors } from './color';
import {
  OPTIONAL_TERMINAL_COLORS,
  REQUIRED_TERMINAL_COLORS,
  type TerminalPalette,
  type Theme,
  type ThemeSource,
  type ThemeType,
  UI_COLOR_NAMES,
  type UiPalette,
} from './theme';
import { deriveUiPalette } from './uiPalette';

export const THEME_ID = /^[a-z0-9-]{1,64}$/;
export const DEFAULT_THEME_NAME = 'Tema';
const DEFAULT_THEME_ID = 'tema';

type JsonObject = Record<string, unknown>;

function isObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// Windows Terminal's names, each taken only when the proper name is absent.
const FLAT_SCHEME_ALIASES: ReadonlyArray<[string, string]> = [
  ['magenta', 'purple'],
  ['brightMagenta', 'brightPurple'],
  ['cursor', 'cursorColor'],
];

function paletteSource(value: JsonObject): JsonObject {
  if (isObject(value.terminal)) return value.terminal;
  const flat = { ...value };
  for (const [name, alias] of FLAT_SCHEME_ALIASES) {
    if (flat[name] === undefined && flat[alias] !== undefined) flat[name] = flat[alias];
  }
  return flat;
}

/** The checked and filled terminal palette, or null when a colour is missing or invalid. */
function readPalette(source: JsonObject): TerminalPalette | null {
  const palette: Partial<TerminalPalette> = {};
  for (const name of REQUIRED_TERMINAL_COLORS) {
    const color = source[name];
    if (!isColor(color)) return null;
    palette[name] = color;
  }
  for (const name of OPTIONAL_TERMINAL_COLORS) {
    const color = source[name];
    if (color === undefined) continue;
    if (!isColor(color)) return null;
    palette[name] = color;
  }
  const { background, foreground, blue } = palette as TerminalPalette;
  palette.cursor ??= foreground;
  palette.cursorAccent ??= background;
  palette.selectionBackground ??= mixColors(background, blue, 0.35);
  return palette as TerminalPalette;
}

function readName(value: unknown): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : DEFAULT_THEME_NAME;
}

function readId(value: unknown, name: string): string {
  if (typeof value === 'string' && THEME_ID.test(value)) return value;
  return slugify(name).slice(0, 64) || DEFAULT_THEME_ID;
}

function readType(value: unknown, background: string): ThemeType {
  if (value === 'dark' || value === 'light') return value;
  return isDarkColor(background) ? 'dark' : 'light';
}

/** The valid entries of a `ui` object; the others are derived. */
function uiOverrides(value: unknown): Partial<UiPalette> {
  const ui = isObject(value) ? value : {};
  const kept: Partial<UiPalette> = {};
  for (const name of UI_COLOR_NAMES) {
    const color = ui[name];
    if (isColor(color)) kept[name] = color;
  }
  return kept;
}

/** A parsed JSON value as a normalised theme, or null when it holds none. */
export function normalizeTheme(value: unknown, source: ThemeSource): Theme | null {
  if (!isObject(value)) return null;
  const terminal = readPalette(paletteSource(value));
  if (!terminal) return null;
  const name = readName(value.name);
  const type = readType(value.type, terminal.background);
  return {
    id: readId(value.id, name),
    name,
    type,
    ui: { ...deriveUiPalette(terminal, type), ...uiOverrides(value.ui) },
    terminal,
    source,
  };
}

/** The user themes a parsed file holds: every usable scheme of a collection, or the file itself. */
export function themesFromDocument(content: unknown): Theme[] {
  const values = isObject(content) && Array.isArray(content.schemes) ? content.schemes : [content];
  return values.map((value) => normalizeTheme(value, 'user')).filter((theme): theme is Theme => theme !== null);
}
