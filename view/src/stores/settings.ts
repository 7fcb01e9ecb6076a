// The settings store: the settings document as last loaded, optimistically changed,
// saved or re-detected, with the load warning and the text of the last failure.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { SaveAfterWarning, SettingsDocument, SettingsLoadResult } from '../bridge/types';
import type { SettingsChange } from '../document/change';

export interface SettingsState {
  settings: SettingsDocument | null;
  warning: string | null;
  /** With the warning: whether a save keeps the file as a backup or is refused. */
  onSave: SaveAfterWarning;
  error: string | null;
  /** Loads the document; a failure goes to the caller and leaves the store as it was. */
  load(): Promise<void>;
  /** Shows change(current) at once and saves it; settles when the save has answered. */
  update(change: SettingsChange): Promise<void>;
  redetect(): Promise<void>;
  dismissWarning(): void;
  dismissError(): void;
}

/** The host commands the store needs. */
export interface SettingsHost {
  load(): Promise<SettingsLoadResult>;
  save(document: SettingsDocument): Promise<SettingsDocument>;
  redetect(): Promise<SettingsDocument>;
}

export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function createSettingsStore(host: SettingsHost): StoreApi<SettingsState> {
  // A save's answer may only touch the shown document while it is still the very
  // document that save carried: a later update, load or re-detection replaces it, and a
  // later change's rollback may bring it back.
  // Optimistic documents whose save failed after a later change had replaced them,
  // with the document each one was made from: a rollback never lands on one of them,
  // since the host never stored it.
  const unsaved = new WeakMap<SettingsDocument, SettingsDocument>();

  return createStore<SettingsState>()((set, get) => ({
    settings: null,
    warning: null,
    onSave: 'backup',
    error: null,

    async load() {
      const result = await host.load();
      set({ settings: result.settings, warning: result.warning ?? null, onSave: result.onSave ?? 'backup' });
    },

    async update(change) {
      const before = get().settings;
      if (before === null) return;
      const shown = change(before);
      set({ settings: shown, error: null });
      try {
        const stored = await host.save(shown);
        if (get().settings === shown) set({ settings: stored, warning: null });
      } catch (error) {
        if (get().settings === shown) {
          let restored = before;
          while (unsaved.has(restored)) restored = unsaved.get(restored)!;
          set({ settings: restored, error: errorText(error) });
        } else {
          // A later change is shown and its own save decides what stays. A change that
          // returned the document unchanged must not link it to itself.
          if (shown !== before) unsaved.set(shown, before);
          set({ error: errorText(error) });
        }
      }
    },

    async redetect() {
      try {
        const document = await host.redetect();
        set({ settings: document, error: null, warning: null });
      } catch (error) {
        set({ error: errorText(error) });
      }
    },

    dismissWarning() {
      set({ warning: null });
    },

    dismissError() {
      set({ error: null });
    },
  }));
}
