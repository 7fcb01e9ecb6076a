// Tells the host which tabs the page shows, so that a page loaded again after its
// process died can take them back: each tab with a session (or one it is taking back),
// in order, with its profile, folder, command, title and whether the user named it, and the
// active tab's session. Sent whenever that record changes, never twice the same.
import type { StoreApi } from 'zustand/vanilla';
import type { PageTab } from '../bridge/types';
import type { TabsState } from '../stores/tabs';

export type RecordTabs = (tabs: PageTab[], activeSessionId: string | null) => Promise<unknown>;

function pageTabs({ tabs, activeId }: TabsState): { tabs: PageTab[]; activeSessionId: string | null } {
  const shown: PageTab[] = [];
  let activeSessionId: string | null = null;
  for (const tab of tabs) {
    const sessionId = tab.sessionId ?? tab.attachTo ?? null;
    if (sessionId === null) continue;
    shown.push({
      sessionId,
      profileId: tab.profileId,
      cwd: tab.cwd ?? null,
      title: tab.title,
      titleLocked: tab.titleLocked,
      command: tab.command ? [...tab.command] : null,
    });
    if (tab.id === activeId) activeSessionId = sessionId;
  }
  return { tabs: shown, activeSessionId };
}

/** Sends the record now and on every change; returns the operation that stops. */
export function recordTabs(store: StoreApi<TabsState>, record: RecordTabs, report: (error: unknown) => void): () => void {
  let last = '';
  const send = (state: TabsState) => {
    const next = pageTabs(state);
    const text = JSON.stringify(next);
    if (text === last) return;
    last = text;
    record(next.tabs, next.activeSessionId).catch(report);
  };
  send(store.getState());
  return store.subscribe((state) => send(state));
}
