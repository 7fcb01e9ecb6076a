// The UI store: which dialog or bar is open, the find bar's focus token and the one
// pending yes/no question of the confirm dialog.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { SettingsSectionId } from '../document/sectionIds';

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel: string;
  cancelLabel: string;
}

/** A shown question with its pending answer; settle() works only once. */
export interface PendingConfirm extends ConfirmRequest {
  /** Different for every question asked. */
  readonly id: number;
  settle(answer: boolean): void;
}

export interface UiState {
  settingsOpen: boolean;
  /** The settings section shown; kept while the page lives, so the dialog reopens on it. */
  settingsSection: SettingsSectionId;
  searchOpen: boolean;
  searchFocusToken: number;
  confirm: PendingConfirm | null;
  openSearch(): void;
  closeSearch(): void;
  openSettings(): void;
  closeSettings(): void;
  showSettingsSection(section: SettingsSectionId): void;
  /** Shows the question; a question still pending is answered false first. */
  askConfirm(request: ConfirmRequest): Promise<boolean>;
  answerConfirm(answer: boolean): void;
}

let questionCount = 0;

export function createUiStore(): StoreApi<UiState> {
  return createStore<UiState>()((set, get) => ({
    settingsOpen: false,
    settingsSection: 'general',
    searchOpen: false,
    searchFocusToken: 0,
    confirm: null,

    openSearch() {
      set((s) => ({ searchOpen: true, searchFocusToken: s.searchFocusToken + 1 }));
    },
    closeSearch() {
      set({ searchOpen: false });
    },
    openSettings() {
      set({ settingsOpen: true });
    },
    closeSettings() {
      set({ settingsOpen: false });
    },
    showSettingsSection(section) {
      set({ settingsSection: section });
    },

    askConfirm(request) {
      get().confirm?.settle(false);
      return new Promise<boolean>((resolve) => {
        let settled = false;
        const pending: PendingConfirm = {
          id: ++questionCount,
          title: request.title,
          message: request.message,
          confirmLabel: request.confirmLabel,
          cancelLabel: request.cancelLabel,
          settle(answer) {
            if (settled) return;
            settled = true;
            resolve(answer);
          },
        };
        set({ confirm: pending });
      });
    },

    answerConfirm(answer) {
      const pending = get().confirm;
      set({ confirm: null });
      pending?.settle(answer);
    },
  }));
}

/** True while a dialog holds the keyboard: the settings dialog or a question. */
export function isModalOpen(state: Pick<UiState, 'settingsOpen' | 'confirm'>): boolean {
  return state.settingsOpen || state.confirm !== null;
}
