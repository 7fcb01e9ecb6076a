// The tab store: the ordered tabs, the active and renaming tab, the profiles new
// tabs may use and the per-profile counters behind the automatic titles, and the tabs
// taken back from the host after the page's process died.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { PageTab, TabLaunch } from '../bridge/types';
import { BUILTIN_DEFAULT_PROFILE } from '../document/readSections';

export type TabStatus = 'starting' | 'running' | 'exited';

export interface TabRecord {
  readonly id: string;
  readonly profileId: string;
  readonly cwd?: string;
  /** The program and its arguments run in place of the profile's (a launch's -e). */
  readonly command?: readonly string[];
  readonly defaultTitle: string;
  readonly title: string;
  readonly titleLocked: boolean;
  readonly status: TabStatus;
  readonly exitCode: number | null;
  readonly sessionId: string | null;
  readonly generation: number;
  /** A session still running in the host that this tab takes back instead of starting one (until restarted). */
  readonly attachTo?: string;
}

export interface ProfileEntry {
  readonly id: string;
  readonly name: string;
}

export interface TabsState {
  profiles: ProfileEntry[];
  defaultProfileId: string;
  tabs: TabRecord[];
  activeId: string | null;
  renamingId: string | null;
  counters: Record<string, number>;

  setProfiles(profiles: ProfileEntry[], defaultProfileId: string): void;
  ensureOne(cwd?: string | null, launch?: TabLaunch): void;
  /** `launch`: a launch's command (run in place of the profile's program) and title (locked, as a rename). */
  create(profileId?: string | null, cwd?: string | null, launch?: TabLaunch): string;
  /** Opens one tab per running session, in order, with the titles the host kept. */
  restore(tabs: readonly PageTab[], activeSessionId: string | null): void;
  close(id: string): void;
  activate(id: string): void;
  activateIndex(index: number): void;
  activateLast(): void;
  activateRelative(step: number): void;
  move(id: string, targetIndex: number): void;
  moveActive(step: number): void;
  startRename(id: string | null): void;
  rename(id: string, text: string): void;
  setShellTitle(id: string, text: string): void;
  setRunning(id: string, sessionId: string): void;
  setExited(id: string, exitCode: number | null): void;
  restart(id: string): void;
}

export const MAX_TITLE_LENGTH = 60;

// Page-wide: ids stay unique even across several stores (tests build their own).
let tabSequence = 0;

function newTabId(): string {
  tabSequence += 1;
  return `tab-${Date.now().toString(36)}-${tabSequence}`;
}

// Cut by code points so a name never ends in half a surrogate pair.
function cleanTitle(text: string): string {
  return Array.from(text.trim()).slice(0, MAX_TITLE_LENGTH).join('');
}

// A new tab of the profile: its automatic title counts against the profile's counter; a
// launch's title is kept as a name the user gave, its command runs in place of the
// profile's program.
function newTab(
  state: Pick<TabsState, 'profiles' | 'counters'>,
  profileId: string,
  cwd: string | null | undefined,
  launch?: TabLaunch,
): { tab: TabRecord; counters: Record<string, number> } {
  const name = state.profiles.find((p) => p.id === profileId)?.name ?? profileId;
  // Own entries only: a profile id such as "constructor" is no inherited member.
  const k = (Object.hasOwn(state.counters, profileId) ? state.counters[profileId] : 0) + 1;
  const title = k === 1 ? name : `${name} ${k}`;
  const given = cleanTitle(launch?.title ?? '');
  const command = launch?.command?.length ? { command: [...launch.command] } : {};
  const tab: TabRecord = {
    id: newTabId(),
    profileId,
    ...(cwd ? { cwd } : {}),
    ...command,
    defaultTitle: title,
    title: given === '' ? title : given,
    titleLocked: given !== '',
    status: 'starting',
    exitCode: null,
    sessionId: null,
    generation: 0,
  };
  return { tab, counters: { ...state.counters, [profileId]: k } };
}

export function createTabStore(): StoreApi<TabsState> {
  return createStore<TabsState>()((set, get) => {
    // The tabs with one record replaced by a changed copy; null for an unknown id.
    const patched = (id: string, patch: (tab: TabRecord) => Partial<TabRecord>): TabRecord[] | null => {
      const { tabs } = get();
      const index = tabs.findIndex((t) => t.id === id);
      if (index < 0) return null;
      const next = tabs.slice();
      next[index] = { ...tabs[index], ...patch(tabs[index]) };
      return next;
    };
    const patchTab = (id: string, patch: (tab: TabRecord) => Partial<TabRecord>) => {
      const tabs = patched(id, patch);
      if (tabs) set({ tabs });
    };

    const move = (id: string, targetIndex: number) => {
      const { tabs } = get();
      const from = tabs.findIndex((t) => t.id === id);
      if (from < 0) return;
      const to = Math.max(0, Math.min(tabs.length - 1, Math.trunc(targetIndex)));
      if (to === from) return;
      const next = tabs.slice();
      const [tab] = next.splice(from, 1);
      next.splice(to, 0, tab);
      set({ tabs: next });
    };

    return {
      profiles: [],
      defaultProfileId: BUILTIN_DEFAULT_PROFILE,
      tabs: [],
      activeId: null,
      renamingId: null,
      counters: {},

      setProfiles: (profiles, defaultProfileId) => set({ profiles, defaultProfileId }),

      ensureOne: (cwd, launch) => {
        if (get().tabs.length === 0) get().create(null, cwd, launch);
      },

      create: (profileId, cwd, launch) => {
        const state = get();
        const { tab, counters } = newTab(state, profileId || state.defaultProfileId, cwd, launch);
        set({ tabs: [...state.tabs, tab], activeId: tab.id, counters });
        return tab.id;
      },

      restore: (kept, activeSessionId) => {
        if (kept.length === 0) return;
        const { profiles, tabs } = get();
        let { counters } = get();
        const restored = kept.map((entry): TabRecord => {
          const made = newTab({ profiles, counters }, entry.profileId, entry.cwd, { command: entry.command });
          counters = made.counters;
          // The title the page last showed, or the automatic one when it had no time to tell.
          const title = (entry.title === null ? '' : cleanTitle(entry.title)) || made.tab.title;
          return { ...made.tab, title, titleLocked: entry.titleLocked, attachTo: entry.sessionId };
        });
        const active = restored[kept.findIndex((entry) => entry.sessionId === activeSessionId)] ?? restored[0];
        set({ tabs: [...tabs, ...restored], activeId: active.id, counters });
      },

      close: (id) => {
        const { tabs, activeId, renamingId } = get();
        const index = tabs.findIndex((t) => t.id === id);
        if (index < 0) return;
        const next = tabs.filter((t) => t.id !== id);
        let nextActive = activeId;
        if (activeId === id) {
          nextActive = next.length === 0 ? null : next[Math.min(index, next.length - 1)].id;
        }
        set({
          tabs: next,
          activeId: nextActive,
          renamingId: renamingId === id ? null : renamingId,
        });
      },

      activate: (id) => {
        if (get().tabs.some((t) => t.id === id)) set({ activeId: id });
      },

      activateIndex: (index) => {
        const tab = get().tabs[index];
        if (tab) set({ activeId: tab.id });
      },

      activateLast: () => {
        const { tabs } = get();
        if (tabs.length > 0) set({ activeId: tabs[tabs.length - 1].id });
      },

      activateRelative: (step) => {
        const { tabs, activeId } = get();
        const n = tabs.length;
        if (n === 0) return;
        const current = tabs.findIndex((t) => t.id === activeId);
        // Double modulo keeps the result positive for any step.
        const next = (((current + step) % n) + n) % n;
        set({ activeId: tabs[next].id });
      },

      move,

      moveActive: (step) => {
        const { tabs, activeId } = get();
        const index = tabs.findIndex((t) => t.id === activeId);
        if (index < 0) return;
        const target = index + step;
        if (target < 0 || target >= tabs.length) return;
        move(tabs[index].id, target);
      },

      startRename: (id) => {
        if (id === null || get().tabs.some((t) => t.id === id)) set({ renamingId: id });
      },

      // The new title and the end of the renaming reach the listeners together.
      rename: (id, text) => {
        const name = cleanTitle(text);
        const tabs = patched(id, (tab) =>
          name === ''
            ? { title: tab.defaultTitle, titleLocked: false }
            : { title: name, titleLocked: true },
        );
        const ending = get().renamingId === id;
        if (tabs === null && !ending) return;
        set({ ...(tabs ? { tabs } : {}), ...(ending ? { renamingId: null } : {}) });
      },

      setShellTitle: (id, text) => {
        const title = cleanTitle(text);
        if (title === '') return;
        const tab = get().tabs.find((t) => t.id === id);
        if (!tab || tab.titleLocked || tab.title === title) return;
        patchTab(id, () => ({ title }));
      },

      setRunning: (id, sessionId) =>
        patchTab(id, () => ({ status: 'running', sessionId, exitCode: null })),

      setExited: (id, exitCode) =>
        patchTab(id, () => ({ status: 'exited', sessionId: null, exitCode })),

      restart: (id) =>
        patchTab(id, (tab) => ({
          attachTo: undefined,
          status: 'starting',
          exitCode: null,
          sessionId: null,
          generation: tab.generation + 1,
          title: tab.titleLocked ? tab.title : tab.defaultTitle,
        })),
    };
  });
}
