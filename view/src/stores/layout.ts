// Layout accessors: the only readers and writers of the settings document's `layout`
// section. The read value is recomputed only when the stored section changes identity,
// so components that select it are not redrawn by unrelated settings changes.
import { useStore } from 'zustand';
import type { StoreApi } from 'zustand/vanilla';
import { type LayoutSection, readLayoutSection, type ViewMode } from '../settings/readSections';
import { type SettingsState, settingsStore } from './settings';

let cachedSection: unknown = Symbol('none');
let cachedLayout: LayoutSection | undefined;

/** The layout section read leniently; the same object while the stored section is the same. */
export function selectLayout(state: Pick<SettingsState, 'settings'>): LayoutSection {
  const section = state.settings?.layout;
  if (section !== cachedSection) {
    cachedSection = section;
    const next = readLayoutSection(section);
    // Every saved document comes back from the host as a new object: keep the old
    // value when nothing in it changed.
    if (!cachedLayout || (Object.keys(next) as Array<keyof LayoutSection>).some((k) => next[k] !== cachedLayout![k])) {
      cachedLayout = next;
    }
  }
  return cachedLayout!;
}

export function readCurrentLayout(store: StoreApi<SettingsState> = settingsStore): LayoutSection {
  return selectLayout(store.getState());
}

export function useLayout(): LayoutSection {
  return useStore(settingsStore, selectLayout);
}

/** Saves the layout section as read now with the patch laid over it. */
export function updateLayout(
  patch: Partial<LayoutSection>,
  store: StoreApi<SettingsState> = settingsStore,
): Promise<void> {
  return store.getState().update((document) => ({
    ...document,
    layout: { ...readLayoutSection(document.layout), ...patch },
  }));
}

export function setViewMode(mode: ViewMode, store: StoreApi<SettingsState> = settingsStore): Promise<void> {
  return updateLayout({ viewMode: mode }, store);
}

/** Switches between grid and tabs, from the view mode stored at the moment of the call. */
export function toggleViewMode(store: StoreApi<SettingsState> = settingsStore): Promise<void> {
  const current = store.getState().settings?.layout as { viewMode?: unknown } | undefined;
  return setViewMode(current?.viewMode === 'grid' ? 'tabs' : 'grid', store);
}
