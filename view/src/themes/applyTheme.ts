// The current theme and how it reaches the screen: the chrome's colours (the interface
// palette made readable, with the focus ring's colour; see chromePalette.ts) on the root
// element, its colour scheme and data-theme, and the window frame's light or dark theme.
// The terminals take the palette through the terminal options instead.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { WindowTheme } from '../bridge/window';
import { CHROME_COLOR_NAMES, chromePalette } from './chromePalette';
import { type Theme, uiColorProperty } from './theme';

export interface CurrentThemeState {
  current: Theme;
}

export interface ThemeScreen {
  root: HTMLElement;
  /** The window's frame theme; a refusal is of no consequence to the page. */
  setWindowTheme(theme: WindowTheme): Promise<unknown>;
}

/** The current theme as a store (the picker and the find bar read it); `initial` is
 * current until the first theme is applied. */
export function createCurrentTheme(initial: Theme): StoreApi<CurrentThemeState> {
  return createStore<CurrentThemeState>()(() => ({ current: initial }));
}

export function applyTheme(theme: Theme, current: StoreApi<CurrentThemeState>, screen: ThemeScreen): void {
  current.setState({ current: theme });
  const colors = chromePalette(theme.ui);
  for (const name of CHROME_COLOR_NAMES) screen.root.style.setProperty(uiColorProperty(name), colors[name]);
  screen.root.style.colorScheme = theme.type;
  screen.root.dataset.theme = theme.type;
  screen.setWindowTheme(theme.type).catch(() => {
    // The page's colours have changed all the same.
  });
}
