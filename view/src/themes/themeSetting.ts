// The settings document's `theme` field: which theme is current, and how a choice is
// written (`selected` alone, which drops the older mode/dark/light members).
import type { SettingsDocument } from '../bridge/types';
import { DEFAULT_THEME_ID, themeIdInUse } from '../document/readSections';
import type { Theme } from './theme';

/** The current theme among `themes` (built-ins first, then user themes); a wanted id
 * that exists nowhere gives Tevra Dark, without touching the setting. */
export function themeForSettings(document: SettingsDocument | null, themes: readonly Theme[]): Theme {
  const wanted = themeIdInUse(document);
  const found = themes.find((theme) => theme.id === wanted);
  if (found) return found;
  const fallback = themes.find((theme) => theme.source === 'builtin' && theme.id === DEFAULT_THEME_ID);
  if (!fallback) throw new Error(`no built-in theme ${DEFAULT_THEME_ID}`);
  return fallback;
}

/** The document with the theme chosen by id. */
export function withSelectedTheme(document: SettingsDocument, id: string): SettingsDocument {
  return { ...document, theme: { selected: id } };
}
