// Desktop notifications: every terminal signal goes through the notification rules, and
// what they let through reaches the window as a notification whose title names the tab.
// Activating a notification (the window's "window:show-tab") shows and focuses its
// terminal: the tab in the tabs view, the cell in the grid.
import type { StoreApi } from 'zustand/vanilla';
import type { Unlisten } from '../bridge/wire';
import type { GeneralSection } from '../document/readSections';
import type { AttentionState } from '../stores/attention';
import type { TabsState } from '../stores/tabs';
import type { TerminalSignals } from './attention';
import { createNotifyRules, type NotifyReason } from './notificationRules';
import { laterUnlisten } from './startSequence';

export interface NotificationsDeps {
  signals: Pick<TerminalSignals, 'subscribe'>;
  attention: StoreApi<AttentionState>;
  tabs: StoreApi<TabsState>;
  general(): Pick<GeneralSection, 'notifications' | 'notifyAfterSeconds'>;
  notify(tab: string, title: string, body: string): Promise<unknown>;
  onShowTab(handler: (tabId: string) => void): Promise<Unlisten>;
  /** Gives the keyboard to the active terminal. */
  focusTerminal(): void;
  t(key: string, values?: Record<string, unknown>): string;
  /** Logs a failure the user does not see. */
  report(error: unknown): void;
  now?: () => number;
}

function texts(reason: NotifyReason, tabTitle: string, t: NotificationsDeps['t']): { title: string; body: string } {
  if (reason.kind === 'program') {
    const title = reason.title ? t('notifications.programTitle', { tab: tabTitle, title: reason.title }) : tabTitle;
    return { title, body: reason.body };
  }
  const { seconds, status } = reason;
  const body =
    status === null || status === 0
      ? t('notifications.commandDone', { seconds })
      : t('notifications.commandFailed', { seconds, status });
  return { title: tabTitle, body };
}

/** Starts sending notifications and following their activation; returns the undo. */
export function startNotifications(deps: NotificationsDeps): () => void {
  const { attention, tabs } = deps;
  const rules = createNotifyRules({
    choices: () => {
      const general = deps.general();
      return { enabled: general.notifications, commandSeconds: general.notifyAfterSeconds };
    },
    looking: (tabId) => attention.getState().windowFocused && attention.getState().onScreen(tabId),
    now: deps.now ?? (() => performance.now()),
  });

  const stopSignals = deps.signals.subscribe((tabId, signal) => {
    const reason = rules.consider(tabId, signal);
    const tab = reason && tabs.getState().tabs.find((entry) => entry.id === tabId);
    if (!reason || !tab) return;
    const { title, body } = texts(reason, tab.title, deps.t);
    deps.notify(tabId, title, body).catch(deps.report);
  });
  const stopTabs = tabs.subscribe((state, previous) => {
    if (state.tabs !== previous.tabs) rules.keepOnly(state.tabs.map((tab) => tab.id));
  });
  let stopped = false;
  const stopShowTab = laterUnlisten(
    deps.onShowTab((tabId) => {
      // A notification can outlive its tab: then there is nothing to show.
      if (!tabs.getState().tabs.some((tab) => tab.id === tabId)) return;
      tabs.getState().activate(tabId);
      deps.focusTerminal();
    }),
    () => stopped,
  );
  return () => {
    stopped = true;
    stopShowTab();
    stopTabs();
    stopSignals();
  };
}
