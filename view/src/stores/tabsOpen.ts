// Opening tabs where the user is: the folder each terminal is in (what its shell tells
// through OSC 7, else what the host reads of the shell's process), also for a tab that has
// just closed (where it reopens) and for each tab of the saved session; new tabs in the
// profile's folder or, with "New tabs open in" set so, in the active terminal's folder,
// and a duplicate of a tab (same profile, same folder).
import type { StoreApi } from 'zustand/vanilla';
import type { TabRecord, TabsState } from './tabs';

/** What opening needs from the rest of the view. */
export interface OpenDeps {
  /** `general.newTabFolder` of the current settings. */
  newTabFolder(): 'profile' | 'active';
  /** The folder the session's shell is in as the host reads it; null where unknown. */
  sessionFolder(sessionId: string): Promise<string | null>;
  /** Logs a failure the user does not see. */
  report(error: unknown): void;
}

export interface TabOpener {
  /** A new tab with the profile (the default one when none); resolves its id. */
  open(profileId?: string | null): Promise<string>;
  /** A new tab with the tab's profile in the tab's folder; null when the tab is gone. */
  duplicate(tabId: string): Promise<string | null>;
  /** The folder the tab's shell announced: it wins over the host's reading. */
  folderAnnounced(tabId: string, path: string): void;
  /** The tab's folder: announced, else read by the host, else null. */
  folderOf(tabId: string): Promise<string | null>;
  /**
   * The same for a tab that has just left the store, asked at once: its shell may be ending,
   * so a failed reading is no fault and answers null.
   */
  folderOfClosed(tab: TabRecord): Promise<string | null>;
}

export function createTabOpener(tabs: StoreApi<TabsState>, deps: OpenDeps): TabOpener {
  // Keyed by tab and session: a restarted shell starts over in its profile's folder.
  const announced = new Map<string, { sessionId: string | null; path: string }>();
  const tabOf = (id: string) => tabs.getState().tabs.find((tab) => tab.id === id);

  // Reads the announced folder before the first wait: a closed tab's entry goes at the next announcement.
  const folderOfTab = async (tab: TabRecord, onFailure: (error: unknown) => void): Promise<string | null> => {
    const known = announced.get(tab.id);
    if (known && known.sessionId === tab.sessionId) return known.path;
    if (tab.sessionId === null) return tab.cwd ?? null;
    try {
      return await deps.sessionFolder(tab.sessionId);
    } catch (error) {
      // The folder is a convenience: the tab still opens, in the profile's folder.
      onFailure(error);
      return null;
    }
  };
  const folderOf = async (tabId: string): Promise<string | null> => {
    const tab = tabOf(tabId);
    return tab ? folderOfTab(tab, deps.report) : null;
  };

  return {
    async open(profileId) {
      const { activeId } = tabs.getState();
      const folder = deps.newTabFolder() === 'active' && activeId !== null ? await folderOf(activeId) : null;
      return tabs.getState().create(profileId ?? null, folder);
    },
    async duplicate(tabId) {
      const tab = tabOf(tabId);
      if (!tab) return null;
      const folder = await folderOf(tabId);
      return tabs.getState().create(tab.profileId, folder ?? tab.cwd ?? null);
    },
    folderAnnounced(tabId, path) {
      // Closed tabs' folders go here, so the map holds open tabs only.
      for (const id of announced.keys()) if (!tabOf(id)) announced.delete(id);
      const tab = tabOf(tabId);
      if (tab) announced.set(tabId, { sessionId: tab.sessionId, path });
    },
    folderOf,
    folderOfClosed: (tab) => folderOfTab(tab, () => {}),
  };
}
