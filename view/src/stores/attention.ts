// The attention store: which terminals have something the user has not seen (output,
// the bell, a command that ended) and whether the window has the focus. A terminal is
// on screen when it is the active one, or, in the grid, any cell while the window has
// the focus; a terminal off screen gathers marks, and activating it clears them. In the
// grid the marks stay until the cell is focused: coming back to the window shows where
// something happened.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { TabsState } from './tabs';

/** What happened in a terminal while it was off screen. */
export interface TabMarks {
  readonly activity: boolean;
  readonly bell: boolean;
  /** The exit status of the last command that ended, null when none ended. */
  readonly finished: number | null;
}

/** The one mark a terminal shows, the most pressing first: error, bell, done, activity. */
export type AttentionMark = 'error' | 'bell' | 'done' | 'activity';

/** Where the user looks: the active terminal and whether the grid shows every terminal. */
export interface ScreenView {
  activeId(): string | null;
  grid(): boolean;
}

export interface AttentionState {
  /** Only terminals with a mark have an entry. */
  marks: Readonly<Record<string, TabMarks>>;
  windowFocused: boolean;

  /** True for a terminal the user sees now. */
  onScreen(id: string): boolean;
  output(id: string): void;
  bell(id: string): void;
  /** A command ended with this status (null: the shell gave none, taken as success). */
  commandEnded(id: string, status: number | null): void;
  /** The terminal is active: what it had to show is seen. */
  seen(id: string): void;
  /** Drops the marks of terminals that are gone. */
  keepOnly(ids: readonly string[]): void;
  setWindowFocused(focused: boolean): void;
}

const NONE: TabMarks = { activity: false, bell: false, finished: null };

export function markOf(marks: TabMarks | undefined): AttentionMark | null {
  if (!marks) return null;
  if (marks.finished !== null && marks.finished !== 0) return 'error';
  if (marks.bell) return 'bell';
  if (marks.finished === 0) return 'done';
  return marks.activity ? 'activity' : null;
}

export function createAttentionStore(screen: ScreenView): StoreApi<AttentionState> {
  return createStore<AttentionState>()((set, get) => {
    const onScreen = (id: string) => id === screen.activeId() || (screen.grid() && get().windowFocused);
    // Marks an off-screen terminal; a change that leaves its marks as they are sets nothing.
    const mark = (id: string, patch: Partial<TabMarks>) => {
      if (onScreen(id)) return;
      const { marks } = get();
      const current = Object.hasOwn(marks, id) ? marks[id]! : NONE;
      const next = { ...current, ...patch };
      if (next.activity === current.activity && next.bell === current.bell && next.finished === current.finished) {
        return;
      }
      set({ marks: { ...marks, [id]: next } });
    };
    const without = (keep: (id: string) => boolean) => {
      const { marks } = get();
      const ids = Object.keys(marks);
      if (ids.every(keep)) return;
      set({ marks: Object.fromEntries(ids.filter(keep).map((id) => [id, marks[id]!])) });
    };

    return {
      marks: {},
      windowFocused: true,
      onScreen,
      output: (id) => mark(id, { activity: true }),
      bell: (id) => mark(id, { bell: true }),
      commandEnded: (id, status) => mark(id, { finished: status ?? 0 }),
      seen: (id) => without((other) => other !== id),
      keepOnly: (ids) => {
        const alive = new Set(ids);
        without((id) => alive.has(id));
      },
      setWindowFocused: (focused) => {
        if (get().windowFocused !== focused) set({ windowFocused: focused });
      },
    };
  });
}

/** Clears the active terminal's marks whenever it changes and forgets closed tabs; returns the unsubscribe. */
export function followTabs(attention: StoreApi<AttentionState>, tabs: StoreApi<TabsState>): () => void {
  const { activeId } = tabs.getState();
  if (activeId !== null) attention.getState().seen(activeId);
  return tabs.subscribe((state, previous) => {
    if (state.tabs !== previous.tabs) attention.getState().keepOnly(state.tabs.map((tab) => tab.id));
    if (state.activeId !== null && state.activeId !== previous.activeId) attention.getState().seen(state.activeId);
  });
}
