// Layout accessors: the only readers and writers of the settings document's `layout`
// section. The read value is recomputed only when the stored section changes identity,
// so components that select it are not redrawn by unrelated settings changes.
import type { StoreApi } from 'zustand/vanilla';
import { type LayoutSection, readLayoutSection, type ViewMode } from '../document/readSections';
import { writeLayout } from '../document/sectionWrites';
import type { SettingsState } from './settings';

export interface LayoutAccessors {
  /** The layout section read leniently; the same object while nothing in it changed. */
  select(state: Pick<SettingsState, 'settings'>): LayoutSection;
  read(): LayoutSection;
  /** Saves the layout section as read now with the patch laid over it. */
  update(patch: Partial<LayoutSection>): Promise<void>;
  setViewMode(mode: ViewMode): Promise<void>;
  /** Switches between grid and tabs, from the view mode stored at the moment of the call. */
  toggleViewMode(): Promise<void>;
}

export function createLayoutAccessors(settings: StoreApi<SettingsState>): LayoutAccessors {
  let cachedSection: unknown = Symbol('none');
  let cachedLayout: LayoutSection | undefined;

  const select = (state: Pick<SettingsState, 'settings'>): LayoutSection => {
    const section = state.settings?.layout;
    if (section !== cachedSection) {
      cachedSection = section;
      const next = readLayoutSection(section);
      // Every saved document comes back from the host as a new object: keep the old
      // value when nothing in it changed.
      const changed =
        !cachedLayout || (Object.keys(next) as Array<keyof LayoutSection>).some((k) => next[k] !== cachedLayout![k]);
      if (changed) cachedLayout = next;
    }
    return cachedLayout!;
  };

  const update = (patch: Partial<LayoutSection>) => settings.getState().update(writeLayout(patch));

  const setViewMode = (mode: ViewMode) => update({ viewMode: mode });

  return {
    select,
    read: () => select(settings.getState()),
    update,
    setViewMode,
    toggleViewMode() {
      const current = settings.getState().settings?.layout as { viewMode?: unknown } | undefined;
      return setViewMode(current?.viewMode === 'grid' ? 'tabs' : 'grid');
    },
  };
}
