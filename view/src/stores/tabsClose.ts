// Closing tabs with care: the running-program question (one question for any
// number of tabs), the close flows of the tab bar and menus, and the veto of a
// window close.
import type { StoreApi } from 'zustand/vanilla';
import type { TabRecord, TabsState } from './tabs';
import type { ConfirmRequest } from './ui';

/** What closing needs from the rest of the view. */
export interface CloseDeps {
  /** `general.confirmCloseRunning` of the current settings; true when absent. */
  confirmCloseRunning(): boolean;
  hasRunningProcess(sessionId: string): Promise<boolean>;
  askConfirm(request: ConfirmRequest): Promise<boolean>;
  t(key: string, values?: Record<string, unknown>): string;
  focusActiveTerminal(): void;
}

export type CloseTitleKey = 'closeConfirm.title' | 'closeConfirm.windowTitle';

async function isRunning(tab: TabRecord, deps: CloseDeps): Promise<boolean> {
  if (tab.sessionId === null) return false;
  try {
    return (await deps.hasRunningProcess(tab.sessionId)) === true;
  } catch {
    // A session that cannot be asked must not block closing.
    return false;
  }
}

/** Resolves true when the tabs may be closed, asking once when programs run. */
export async function askBeforeClosing(
  tabs: readonly TabRecord[],
  titleKey: CloseTitleKey,
  deps: CloseDeps,
): Promise<boolean> {
  if (tabs.length === 0 || !deps.confirmCloseRunning()) return true;
  const answers = await Promise.all(tabs.map((tab) => isRunning(tab, deps)));
  const running = tabs.filter((_, i) => answers[i]);
  if (running.length === 0) return true;
  const message =
    running.length === 1
      ? deps.t('closeConfirm.message', { name: running[0].title })
      : deps.t('closeConfirm.messageMany', { count: running.length });
  const yes = await deps.askConfirm({
    title: deps.t(titleKey),
    message,
    confirmLabel: deps.t('closeConfirm.confirm'),
    cancelLabel: deps.t('closeConfirm.cancel'),
  });
  if (!yes) deps.focusActiveTerminal();
  return yes;
}

/** Closes the listed tabs after the question; the list is fixed on entry. */
export async function closeFlow(
  store: StoreApi<TabsState>,
  ids: readonly string[],
  deps: CloseDeps,
  activateAfter?: string,
): Promise<void> {
  const wanted = new Set(ids);
  const tabs = store.getState().tabs.filter((t) => wanted.has(t.id));
  if (tabs.length === 0) return;
  if (!(await askBeforeClosing(tabs, 'closeConfirm.title', deps))) return;
  // Tabs closed meanwhile are skipped by close itself.
  for (const tab of tabs) store.getState().close(tab.id);
  if (activateAfter !== undefined) store.getState().activate(activateAfter);
  deps.focusActiveTerminal();
}

export function closeOne(store: StoreApi<TabsState>, id: string, deps: CloseDeps): Promise<void> {
  return closeFlow(store, [id], deps);
}

export function closeOthers(store: StoreApi<TabsState>, id: string, deps: CloseDeps): Promise<void> {
  const { tabs } = store.getState();
  // A tab that is already gone has no "others": closing everything would be wrong.
  if (!tabs.some((t) => t.id === id)) return Promise.resolve();
  return closeFlow(store, tabs.filter((t) => t.id !== id).map((t) => t.id), deps, id);
}

export function closeToRight(store: StoreApi<TabsState>, id: string, deps: CloseDeps): Promise<void> {
  const { tabs } = store.getState();
  const index = tabs.findIndex((t) => t.id === id);
  if (index < 0) return Promise.resolve();
  return closeFlow(store, tabs.slice(index + 1).map((t) => t.id), deps, id);
}

/** The window's close-request handler: true lets the window go, false vetoes. */
export function allowWindowClose(store: StoreApi<TabsState>, deps: CloseDeps): Promise<boolean> {
  return askBeforeClosing(store.getState().tabs, 'closeConfirm.windowTitle', deps);
}
