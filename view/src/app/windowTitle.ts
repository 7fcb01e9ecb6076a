// The window's title follows the active terminal, so task bars and window switchers show
// where the user is: "<tab title> — Tevra Terminal", the product's name alone without tabs.
import type { StoreApi } from 'zustand/vanilla';
import type { TabsState } from '../stores/tabs';

export const PRODUCT_NAME = 'Tevra Terminal';

export function windowTitle(state: Pick<TabsState, 'tabs' | 'activeId'>): string {
  const active = state.tabs.find((tab) => tab.id === state.activeId);
  return active ? `${active.title} — ${PRODUCT_NAME}` : PRODUCT_NAME;
}

/** Sets the title now and at every change of it; returns the unsubscribe. A refused title is logged. */
export function followWindowTitle(
  tabs: StoreApi<TabsState>,
  setTitle: (title: string) => Promise<unknown>,
  report: (error: unknown) => void,
): () => void {
  let shown: string | null = null;
  const show = (state: TabsState) => {
    const title = windowTitle(state);
    if (title === shown) return;
    shown = title;
    setTitle(title).catch(report);
  };
  show(tabs.getState());
  return tabs.subscribe(show);
}
