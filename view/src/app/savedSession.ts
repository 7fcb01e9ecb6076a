// The saved session on the page's side. At start, with "restore the last session" on, the
// saved tabs open again with new shells in their folders, their user titles and the active
// tab, each pane showing its old scroll-back above the new prompt; a file the host could not
// read shows its warning. While the setting is on, the host is handed each tab's scroll-back
// (the newest lines, capped) after its terminal wrote something, at most once a tick, and
// told when the tabs changed; at close one last time.
import type { StoreApi } from 'zustand/vanilla';
import type { SavedSession, SessionScrollback } from '../bridge/types';
import type { SessionWarningState } from '../stores/sessionWarning';
import type { TabsState } from '../stores/tabs';
import type { TerminalRegistry } from '../terminal/registry';

/** How many lines of scroll-back each tab keeps in the saved session. */
export const SAVED_SCROLLBACK_LINES = 2000;

/** How often the page hands the host what changed. */
export const SAVE_INTERVAL_MS = 2000;

export interface SavedSessionDeps {
  tabs: StoreApi<TabsState>;
  registry: Pick<TerminalRegistry, 'entry' | 'restoreInto'>;
  warning: StoreApi<SessionWarningState>;
  /** Hands the host the newest scroll-backs. */
  save(scrollbacks: SessionScrollback[]): Promise<unknown>;
  /** Whether the settings ask for the last session at start (read at each tick). */
  enabled(): boolean;
  report(error: unknown): void;
  /** Calls back at every tick; returns the undo. */
  every(tick: () => void): () => void;
}

export function createSavedSession({ tabs, registry, warning, save, enabled, report, every }: SavedSessionDeps) {
  const written = new Set<string>(); // tabs whose terminal wrote since they were last handed over
  const watched = new Map<string, { term: unknown; undo(): void }>();
  let tabsChanged = true;

  // Each live terminal reports its writes; a terminal seen for the first time counts as written.
  const watch = () => {
    const live = new Set<string>();
    for (const tab of tabs.getState().tabs) {
      const entry = registry.entry(tab.id);
      if (entry === undefined) continue;
      live.add(tab.id);
      if (watched.get(tab.id)?.term === entry.term) continue;
      watched.get(tab.id)?.undo();
      const subscription = entry.term.onWriteParsed(() => written.add(tab.id));
      watched.set(tab.id, { term: entry.term, undo: () => subscription.dispose() });
      written.add(tab.id);
    }
    for (const [id, watch] of watched) {
      if (!live.has(id)) {
        watch.undo();
        watched.delete(id);
        written.delete(id);
      }
    }
  };

  const handOver = (): Promise<unknown> => {
    if (!enabled()) return Promise.resolve();
    watch();
    const scrollbacks: SessionScrollback[] = [];
    for (const tab of tabs.getState().tabs) {
      if (!written.has(tab.id) || tab.sessionId === null) continue;
      const entry = registry.entry(tab.id);
      if (entry === undefined) continue;
      try {
        scrollbacks.push({ sessionId: tab.sessionId, scrollback: entry.serialize(SAVED_SCROLLBACK_LINES) });
        written.delete(tab.id);
      } catch (error) {
        report(error);
      }
    }
    if (scrollbacks.length === 0 && !tabsChanged) return Promise.resolve();
    tabsChanged = false;
    return save(scrollbacks).catch(report);
  };

  return {
    /** Opens the saved tabs (false when there are none) and shows the warning of a damaged file. */
    open(saved: SavedSession): boolean {
      if (saved.warning !== null) warning.getState().show(saved.warning);
      if (saved.tabs.length === 0) return false;
      const ids = saved.tabs.map((tab) => {
        const id = tabs.getState().create(tab.profileId, tab.cwd, tab.title === null ? {} : { title: tab.title });
        if (tab.scrollback !== '') registry.restoreInto(id, tab.scrollback);
        return id;
      });
      tabs.getState().activate(ids[saved.activeIndex] ?? ids[0]);
      return true;
    },
    /** Hands the host what changes from now on; returns the undo. */
    keep(): () => void {
      const unsubscribe = tabs.subscribe((state, previous) => {
        if (state.tabs !== previous.tabs || state.activeId !== previous.activeId) tabsChanged = true;
      });
      const stopTicks = every(() => void handOver());
      return () => {
        stopTicks();
        unsubscribe();
        for (const watch of watched.values()) watch.undo();
        watched.clear();
      };
    },
    /** Hands the host every tab's scroll-back now (at close); settles once it answered. */
    flush(): Promise<unknown> {
      watch();
      for (const id of watched.keys()) written.add(id);
      tabsChanged = true;
      return handOver();
    },
  };
}

export type SavedSessionService = ReturnType<typeof createSavedSession>;
