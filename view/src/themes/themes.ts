// The themes feature as the composition root builds it: the checked built-ins, the user
// theme store, the current theme, choosing and applying the theme a settings document
// asks for, and saving a choice.
import type { StoreApi } from 'zustand/vanilla';
import type { SettingsDocument } from '../bridge/types';
import type { SettingsState } from '../stores/settings';
import { applyTheme, createCurrentTheme, type ThemeScreen } from './applyTheme';
import { createBuiltinThemes } from './builtins';
import type { Theme } from './theme';
import { themeForSettings, withSelectedTheme } from './themeSetting';
import { createThemeStore, type ThemeHost } from './themeStore';

export interface ThemesDeps {
  host: ThemeHost;
  settings: StoreApi<SettingsState>;
  screen: ThemeScreen;
  /** The interface's text for a file without a usable theme. */
  invalidFileText(): string;
}

export function createThemes({ host, settings, screen, invalidFileText }: ThemesDeps) {
  const builtins = createBuiltinThemes();
  const store = createThemeStore(host, invalidFileText);
  const current = createCurrentTheme(builtins[0]);
  const all = (): Theme[] => [...builtins, ...store.getState().userThemes];
  return {
    builtins,
    store,
    current,
    all,
    /** Makes the theme the document asks for current on screen (null: the default). */
    applyFor(document: SettingsDocument | null): void {
      applyTheme(themeForSettings(document, all()), current, screen);
    },
    /** Saves the choice of a theme; settles when the save has answered. */
    select: (id: string): Promise<void> => settings.getState().update((document) => withSelectedTheme(document, id)),
  };
}

export type Themes = ReturnType<typeof createThemes>;
