// Reopening closed tabs: each tab that leaves the tab store is recorded on the closed-tab
// stack with its scroll-back, read from its widget before the widget goes (as much as the
// widget's scroll-back holds, which is all a new pane's widget could show), and the folder
// its shell was in, asked for at once since the shell is ending; reopening takes the newest
// record and opens a new shell in a tab at the same place, with the same profile and user
// title, in that folder (the tab's own when it is unknown), its pane showing the old
// scroll-back above the new prompt.
import type { StoreApi } from 'zustand/vanilla';
import { type ClosedTab, type ClosedTabsState, closedTabOf } from '../stores/closedTabs';
import type { TabsState } from '../stores/tabs';
import type { TabOpener } from '../stores/tabsOpen';
import type { TerminalRegistry } from './registry';

export interface TabReopeningDeps {
  tabs: StoreApi<TabsState>;
  closed: StoreApi<ClosedTabsState>;
  registry: Pick<TerminalRegistry, 'entry' | 'restoreInto'>;
  opener: Pick<TabOpener, 'folderOfClosed'>;
  /** Logs a scroll-back that could not be read (the tab is still kept, without it). */
  report(error: unknown): void;
}

export function createTabReopening({ tabs, closed, registry, opener, report }: TabReopeningDeps) {
  // The folder each kept record's shell was in, as its reading answers.
  const folders = new WeakMap<ClosedTab, Promise<string | null>>();
  let opening: Promise<void> = Promise.resolve();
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
          if (kept.has(tab.id)) return;
          const entry = closedTabOf(tab, index, scrollbackOf(tab.id));
          folders.set(entry, opener.folderOfClosed(tab));
          closed.getState().push(entry);
        });
      });
    },
    /**
     * Reopens the most recently closed tab, if one is kept, and makes it the active tab; it
     * opens once its shell's folder is known. The record is taken at once, so each call takes
     * another, and the tabs open in the order asked: each at its place.
     */
    reopen(): Promise<void> {
      const entry = closed.getState().take();
      if (entry === null) return opening;
      const folder = folders.get(entry) ?? Promise.resolve(null);
      opening = opening.then(async () => {
        const cwd = (await folder) ?? entry.cwd ?? null;
        const id = tabs.getState().create(entry.profileId, cwd, entry.title === undefined ? {} : { title: entry.title });
        registry.restoreInto(id, entry.scrollback);
        tabs.getState().move(id, entry.index);
      }).catch(report);
      return opening;
    },
  };
}

export type TabReopening = ReturnType<typeof createTabReopening>;
