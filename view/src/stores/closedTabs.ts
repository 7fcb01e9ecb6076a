// The closed-tab stack: what a closed tab leaves behind for "reopen closed tab" (its place,
// profile, folder, the title the user gave it and its scroll-back as the widget wrote it out),
// the newest on top, the oldest dropped past the cap. Kept for the window's life only.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { TabRecord } from './tabs';

/** How many closed tabs the stack keeps; older ones are forgotten. */
export const CLOSED_TABS_KEPT = 10;

export interface ClosedTab {
  /** The tab's place in the order when it closed. */
  readonly index: number;
  readonly profileId: string;
  readonly cwd?: string;
  /** The title the user gave it; absent when the title was automatic or the shell's. */
  readonly title?: string;
  /** The screen and scroll-back as escape sequences, colours kept. */
  readonly scrollback: string;
}

export interface ClosedTabsState {
  /** Oldest first: the last entry is the next one reopened. */
  closed: readonly ClosedTab[];
  push(tab: ClosedTab): void;
  /** Removes and returns the most recently closed tab; null when none is kept. */
  take(): ClosedTab | null;
}

/** What a tab leaves behind: its launch command is not kept, since a reopened tab starts a new shell. */
export function closedTabOf(tab: TabRecord, index: number, scrollback: string): ClosedTab {
  return {
    index,
    profileId: tab.profileId,
    ...(tab.cwd ? { cwd: tab.cwd } : {}),
    ...(tab.titleLocked ? { title: tab.title } : {}),
    scrollback,
  };
}

export function createClosedTabsStore(kept: number = CLOSED_TABS_KEPT): StoreApi<ClosedTabsState> {
  return createStore<ClosedTabsState>()((set, get) => ({
    closed: [],
    push: (tab) => set({ closed: [...get().closed, tab].slice(-kept) }),
    take: () => {
      const { closed } = get();
      if (closed.length === 0) return null;
      set({ closed: closed.slice(0, -1) });
      return closed[closed.length - 1];
    },
  }));
}
