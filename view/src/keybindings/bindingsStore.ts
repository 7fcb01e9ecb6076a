// The bindings store: every action's effective combo (the defaults with the user's
// overrides laid over them) and the reverse map the key handler looks combos up in.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeybindingOverride } from '../document/readSections';
import { ACTION_IDS, DEFAULT_BINDINGS, isActionId } from './actions';
import { type ComboEvent, comboFromEvent, normalizeCombo } from './combos';
import { yieldsToProgram } from './programKeys';

export interface BindingsState {
  /** Every action id, in canonical order, with its combo or null (no shortcut). */
  bindings: ReadonlyMap<string, string | null>;
  /** Combo to the action that fires on it. */
  byCombo: ReadonlyMap<string, string>;
  setOverrides(list: readonly KeybindingOverride[]): void;
}

export type BindingsStore = StoreApi<BindingsState>;

/** Unknown actions are ignored and a later entry for the same action wins. */
export function effectiveBindings(list: readonly KeybindingOverride[]): Map<string, string | null> {
  const bindings = new Map<string, string | null>(DEFAULT_BINDINGS);
  for (const { action, keys } of list) {
    if (isActionId(action)) bindings.set(action, keys === null ? null : normalizeCombo(keys));
  }
  return bindings;
}

/** An action later in canonical order never takes a combo from an earlier one. */
export function combosOf(bindings: ReadonlyMap<string, string | null>): Map<string, string> {
  const byCombo = new Map<string, string>();
  for (const id of ACTION_IDS) {
    const combo = bindings.get(id);
    if (combo && !byCombo.has(combo)) byCombo.set(combo, id);
  }
  return byCombo;
}

export function createBindingsStore(): BindingsStore {
  const defaults = effectiveBindings([]);
  return createStore<BindingsState>()((set) => ({
    bindings: defaults,
    byCombo: combosOf(defaults),
    setOverrides(list) {
      const bindings = effectiveBindings(list);
      set({ bindings, byCombo: combosOf(bindings) });
    },
  }));
}

/**
 * The action bound to the event's key combination, if any; none for a key that goes to a
 * full-screen program (`fullScreenProgram`: the key's terminal shows its alternate screen).
 */
export function boundAction(store: BindingsStore, event: ComboEvent, fullScreenProgram = false): string | null {
  const combo = comboFromEvent(event);
  if (combo === null || (fullScreenProgram && yieldsToProgram(combo))) return null;
  return store.getState().byCombo.get(combo) ?? null;
}

/** True when the event's combo fires an action: the terminal leaves such keys alone. */
export function isBoundEvent(store: BindingsStore, event: ComboEvent, fullScreenProgram = false): boolean {
  return boundAction(store, event, fullScreenProgram) !== null;
}
