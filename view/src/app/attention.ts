// Where what the terminals signal goes: output, the bell and the end of a command mark a
// terminal off screen in the attention store; the bell asks for the window's urgency hint
// while the window is not focused; and every signal reaches the subscribers (desktop
// notifications, the folder a terminal is in). The window's focus is followed from the
// page's own focus events.
import type { StoreApi } from 'zustand/vanilla';
import { type AttentionState, createAttentionStore, followTabs, type ScreenView } from '../stores/attention';
import type { TabsState } from '../stores/tabs';
import type { TerminalSignal } from '../terminal/shellSignals';

export type SignalListener = (tabId: string, signal: TerminalSignal) => void;

/** What the panes report, and who hears it. */
export interface TerminalSignals {
  /** Output from the terminal's program arrived. */
  output(tabId: string): void;
  signal(tabId: string, signal: TerminalSignal): void;
  /** True while the user sees the terminal (a bell there flashes instead of marking it). */
  onScreen(tabId: string): boolean;
  /** Every signal of every terminal, after the marks are set; returns the unsubscribe. */
  subscribe(listener: SignalListener): () => void;
}

export interface AttentionDeps {
  tabs: StoreApi<TabsState>;
  grid(): boolean;
  setUrgent(urgent: boolean): Promise<unknown>;
  /** Logs a failure the user does not see. */
  report(error: unknown): void;
}

export function createAttention({ tabs, grid, setUrgent, report }: AttentionDeps) {
  const screen: ScreenView = { activeId: () => tabs.getState().activeId, grid };
  const store: StoreApi<AttentionState> = createAttentionStore(screen);
  const listeners = new Set<SignalListener>();
  const state = () => store.getState();

  const signals: TerminalSignals = {
    output: (tabId) => state().output(tabId),
    signal(tabId, signal) {
      if (signal.type === 'bell') {
        state().bell(tabId);
        if (!state().windowFocused) setUrgent(true).catch(report);
      } else if (signal.type === 'mark' && signal.mark.kind === 'end') {
        state().commandEnded(tabId, signal.mark.status);
      }
      for (const listener of [...listeners]) listener(tabId, signal);
    },
    onScreen: (tabId) => state().onScreen(tabId),
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };

  return {
    store,
    signals,
    /** Follows the window's focus and the active tab; returns the undo. */
    start(page: Window): () => void {
      const focused = () => state().setWindowFocused(true);
      const blurred = () => state().setWindowFocused(false);
      state().setWindowFocused(page.document.hasFocus());
      page.addEventListener('focus', focused);
      page.addEventListener('blur', blurred);
      const stopTabs = followTabs(store, tabs);
      return () => {
        stopTabs();
        page.removeEventListener('focus', focused);
        page.removeEventListener('blur', blurred);
      };
    },
  };
}

export type Attention = ReturnType<typeof createAttention>;
