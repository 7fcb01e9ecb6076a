// Why the last session could not be restored at start (the host's text), shown in a banner
// over the terminals until the user dismisses it.
import { createStore, type StoreApi } from 'zustand/vanilla';

export interface SessionWarningState {
  warning: string | null;
  show(warning: string): void;
  dismiss(): void;
}

export function createSessionWarningStore(): StoreApi<SessionWarningState> {
  return createStore<SessionWarningState>()((set) => ({
    warning: null,
    show: (warning) => set({ warning }),
    dismiss: () => set({ warning: null }),
  }));
}
