// The theme store: the user's imported themes as the host lists them, with import of a
// file and deletion. Host failures reach the caller with the host's text.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { ThemeDocument } from '../bridge/types';
import { isBuiltinThemeId } from './builtins';
import { normalizeTheme, themesFromDocument } from './normalize';
import { type Theme, themeDocument } from './theme';

export interface ThemeStoreState {
  userThemes: Theme[];
  /** Refreshes the list from the host; a failure goes to the caller and keeps the list. */
  load(): Promise<void>;
  /** Imports the file at path and returns the imported themes. */
  importFile(path: string): Promise<Theme[]>;
  /** Deletes a user theme and refreshes the list. */
  remove(id: string): Promise<void>;
}

/** The host commands the store needs. */
export interface ThemeHost {
  list(): Promise<ThemeDocument[]>;
  readFile(path: string): Promise<ThemeDocument>;
  save(theme: ThemeDocument): Promise<unknown>;
  delete(id: string): Promise<unknown>;
}

const CUSTOM_SUFFIX = '-custom';

/** A built-in id is reserved: an imported theme carrying one is stored beside it. */
function withFreeId(theme: Theme): Theme {
  return isBuiltinThemeId(theme.id) ? { ...theme, id: `${theme.id}${CUSTOM_SUFFIX}`.slice(0, 64) } : theme;
}

/** invalidFileText: the interface's text for a file that holds no usable theme. */
export function createThemeStore(host: ThemeHost, invalidFileText: () => string): StoreApi<ThemeStoreState> {
  return createStore<ThemeStoreState>()((set, get) => ({
    userThemes: [],

    async load() {
      const stored = await host.list();
      const userThemes = stored
        .map((value) => normalizeTheme(value, 'user'))
        .filter((theme): theme is Theme => theme !== null && !isBuiltinThemeId(theme.id));
      // An unchanged list is no change: the page is not re-themed for nothing.
      if (JSON.stringify(userThemes) !== JSON.stringify(get().userThemes)) set({ userThemes });
    },

    async importFile(path) {
      const content = await host.readFile(path);
      const themes = themesFromDocument(content).map(withFreeId);
      if (themes.length === 0) throw new Error(invalidFileText());
      // One after another, in file order: a later scheme with the same id wins.
      for (const theme of themes) await host.save(themeDocument(theme) as unknown as ThemeDocument);
      await get().load();
      return themes;
    },

    async remove(id) {
      await host.delete(id);
      await get().load();
    },
  }));
}
