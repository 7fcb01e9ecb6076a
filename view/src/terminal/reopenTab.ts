// Reopening closed tabs: each tab that leaves the tab store is recorded on the closed-tab
// stack with its scroll-back, read from its widget before the widget goes; reopening takes
// the newest record and opens a new shell in a tab at the same place, with the same profile,
// folder and user title, its pane showing the old scroll-back above the new prompt.
import type { StoreApi } from 'zustand/vanilla';
import { type ClosedTabsState, closedTabOf } from '../stores/closedTabs';
import type { TabsState } from '../stores/tabs';
import type { TerminalRegistry } from './registry';

export interface TabReopeningDeps {
  tabs: StoreApi<TabsState>;
  closed: StoreApi<ClosedTabsState>;
  registry: Pick<TerminalRegistry, 'entry' | 'restoreInto'>;
  /** Logs a scroll-back that could not be read (the tab is still kept, without it). */
  report(error: unknown): void;
}

export function createTabReopening({ tabs, closed, registry, report }: TabReopeningDeps) {
  const scrollbackOf = (tabId: string): string => {
    try {
      return registry.entry(tabId)?.serialize() ?? '';
    } catch (error) {
      report(error);
      return '';
    }
  };
  return {
    /** Records every tab that closes from now on; returns the undo. The store notifies before the view drops the tab's widget. */
    record(): () => void {
      return tabs.subscribe((state, previous) => {
        if (state.tabs === previous.tabs) return;
        const kept = new Set(state.tabs.map((tab) => tab.id));
        previous.tabs.forEach((tab, index) => {
          if (!kept.has(tab.id)) closed.getState().push(closedTabOf(tab, index, scrollbackOf(tab.id)));
        });
      });
    },
    /** Reopens the most recently closed tab, if one is kept, and makes it the active tab. */
    reopen(): void {
      const entry = closed.getState().take();
      if (entry === null) return;
      const store = tabs.getState();
      const id = store.create(entry.profileId, entry.cwd ?? null, entry.title === undefined ? {} : { title: entry.title });
      registry.restoreInto(id, entry.scrollback);
      tabs.getState().move(id, entry.index);
    },
  };
}

export type TabReopening = ReturnType<typeof createTabReopening>;
