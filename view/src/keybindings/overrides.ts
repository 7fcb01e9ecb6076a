// Editing the override list (only differences from the defaults are ever written) and
// finding the action that already owns a combo; the shortcuts editor builds on these.
import type { KeybindingOverride } from '../document/readSections';
import { ACTION_IDS, DEFAULT_BINDINGS } from './actions';
import { normalizeCombo } from './combos';

/** The list with the one action changed; back to its default, the action has no entry. */
export function withOverride(
  list: readonly KeybindingOverride[],
  action: string,
  keys: string | null,
): KeybindingOverride[] {
  const rest = list.filter((entry) => entry.action !== action);
  const combo = keys === null ? null : normalizeCombo(keys);
  if (combo === DEFAULT_BINDINGS.get(action)) return rest;
  return [...rest, { action, keys: combo }];
}

/** The first other action, in canonical order, whose effective combo is the given one. */
export function findConflict(
  bindings: ReadonlyMap<string, string | null>,
  action: string,
  combo: string,
): string | null {
  return ACTION_IDS.find((id) => id !== action && bindings.get(id) === combo) ?? null;
}
