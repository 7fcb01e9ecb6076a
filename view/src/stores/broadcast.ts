// Broadcast input in the grid: the cells whose "Send input here too" toggle is on, and
// where typed or pasted input goes. Input is shared only while two or more cells are on,
// and only among them; those are the cells marked as receiving. A cell leaves when its tab
// closes; every cell leaves when the grid is left or broadcast is turned off.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { LayoutAccessors } from './layout';
import type { SettingsState } from './settings';
import type { TabsState } from './tabs';

export interface BroadcastState {
  /** Tab ids whose toggle is on, in the order they were turned on. */
  members: readonly string[];
  toggle(tabId: string): void;
  leave(tabId: string): void;
  /** Every toggle off at once. */
  clear(): void;
}

export function createBroadcastStore(): StoreApi<BroadcastState> {
  return createStore<BroadcastState>()((set, get) => ({
    members: [],
    toggle: (tabId) => {
      const { members } = get();
      set({ members: members.includes(tabId) ? members.filter((id) => id !== tabId) : [...members, tabId] });
    },
    leave: (tabId) => {
      const { members } = get();
      if (members.includes(tabId)) set({ members: members.filter((id) => id !== tabId) });
    },
    clear: () => {
      if (get().members.length > 0) set({ members: [] });
    },
  }));
}

/** True while input is shared: two or more cells are on. */
export function isBroadcasting(members: readonly string[]): boolean {
  return members.length >= 2;
}

/** True for a cell marked as receiving shared input. */
export function isReceiving(members: readonly string[], tabId: string): boolean {
  return isBroadcasting(members) && members.includes(tabId);
}

/** The other terminals that get what is typed into `from`: none unless `from` is a marked cell. */
export function sharedWith(members: readonly string[], from: string): string[] {
  return isReceiving(members, from) ? members.filter((id) => id !== from) : [];
}

// What the widget sends on its own rather than what the user typed belongs to the terminal
// it happened in: a mouse report (SGR or urxvt encoding), a focus change, and the answers to
// a program's questions (cursor position, device attributes and status, modes, window
// sizes, colours and settings as OSC or DCS strings).
const OWN_REPORTS: readonly RegExp[] = [
  /^\x1b\[(<\d+;\d+;\d+[Mm]|\d+;\d+;\d+M|[IO])$/,
  /^\x1b\[\??\d+;\d+R$/,
  /^\x1b\[[?>=][\d;]*c$/,
  /^\x1b\[\d*n$/,
  /^\x1b\[\??[\d;]*\$y$/,
  /^\x1b\[[\d;]*t$/,
  /^\x1b\][\s\S]*(\x07|\x1b\\)$/,
  /^\x1bP[\s\S]*\x1b\\$/,
];

/** True for input that is shared: typed keys and pasted text, not the widget's own reports. */
export function isSharedInput(data: string): boolean {
  return !OWN_REPORTS.some((report) => report.test(data));
}

/** Takes closed tabs out of the set, and every cell once the view is not the grid; returns the undo. */
export function keepBroadcastInGrid(
  broadcast: StoreApi<BroadcastState>,
  tabs: StoreApi<TabsState>,
  settings: StoreApi<SettingsState>,
  layout: Pick<LayoutAccessors, 'read'>,
): () => void {
  const offTabs = tabs.subscribe((state, previous) => {
    if (state.tabs === previous.tabs) return;
    for (const id of broadcast.getState().members) {
      if (!state.tabs.some((tab) => tab.id === id)) broadcast.getState().leave(id);
    }
  });
  const offView = settings.subscribe(() => {
    if (layout.read().viewMode !== 'grid') broadcast.getState().clear();
  });
  return () => {
    offTabs();
    offView();
  };
}
