// The saved session on the page's side. At start, with "restore the last session" on, the
// saved tabs open again with new shells in their folders, their user titles and the active
// tab, each pane showing its old scroll-back above the new prompt; a file the host could not
// read shows its warning. While the setting is on, the host is handed each tab's scroll-back
// (the newest lines, as many as the settings keep) and the folder its shell is in, after its
// terminal wrote something, at most once a tick, and told when the tabs changed; at close
// one last time.
import type { StoreApi } from 'zustand/vanilla';
import type { SavedSession, SessionScrollback } from '../bridge/types';
import type { SessionWarningState } from '../stores/sessionWarning';
import type { TabsState } from '../stores/tabs';
import type { TerminalRegistry } from '../terminal/registry';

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
  /** How many lines of scroll-back each tab keeps (read at each tick); 0 keeps none. */
  scrollbackLines(): number;
  /** The folder the tab's shell is in; null where unknown. */
  folderOf(tabId: string): Promise<string | null>;
  report(error: unknown): void;
  /** Calls back at every tick; returns the undo. */
  every(tick: () => void): () => void;
}

export function createSavedSession(deps: SavedSessionDeps) {
  const { tabs, registry, warning, save, enabled, report, every } = deps;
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

  // The scroll-backs are read when a hand-over starts, the folders as they answer.
  const handOverNow = async (): Promise<unknown> => {
    if (!enabled()) return;
    watch();
    const lines = deps.scrollbackLines();
    const read: Array<{ tabId: string; sessionId: string; scrollback: string }> = [];
    for (const tab of tabs.getState().tabs) {
      if (!written.has(tab.id) || tab.sessionId === null) continue;
      const entry = registry.entry(tab.id);
      if (entry === undefined) continue;
      try {
        read.push({ tabId: tab.id, sessionId: tab.sessionId, scrollback: lines === 0 ? '' : entry.serialize(lines) });
        written.delete(tab.id);
      } catch (error) {
        report(error);
      }
    }
    if (read.length === 0 && !tabsChanged) return;
    tabsChanged = false;
    const scrollbacks: SessionScrollback[] = await Promise.all(
      read.map(async ({ tabId, sessionId, scrollback }) => ({ sessionId, scrollback, cwd: await deps.folderOf(tabId) })),
    );
    return save(scrollbacks).catch(report);
  };

  // One hand-over at a time, in order: a tick while one is under way waits for the next.
  let running: Promise<unknown> | null = null;
  const handOver = (): Promise<unknown> => {
    const run = (running ?? Promise.resolve()).then(handOverNow).catch(report);
    running = run;
    void run.then(() => {
      if (running === run) running = null;
    });
    return run;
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
      const stopTicks = every(() => {
        if (running === null) void handOver();
      });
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
