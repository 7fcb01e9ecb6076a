// A change of the shortcuts is a batch of (action, combo or null) pairs, applied in order
// to the override list of the document as it stands when the change is saved, so two
// quick edits build on each other and a replaced conflict is one save.
import type { SettingsDocument } from '../../bridge/types';
import { withOverride } from '../../keybindings/overrides';
import { type KeybindingOverride, readKeybindings } from '../../document/readSections';

export type OverrideChange = readonly [action: string, keys: string | null];

export function applyBatch(list: readonly KeybindingOverride[], batch: readonly OverrideChange[]): KeybindingOverride[] {
  return batch.reduce<KeybindingOverride[]>((current, [action, keys]) => withOverride(current, action, keys), [...list]);
}

/** The document with the batch applied to its override list, read leniently. */
export function withBatch(document: SettingsDocument, batch: readonly OverrideChange[]): SettingsDocument {
  return { ...document, keybindings: applyBatch(readKeybindings(document), batch) };
}

/** Gives the combo to the action; the action that held it loses its shortcut first. */
export function takeComboBatch(action: string, combo: string, holder: string | null): OverrideChange[] {
  return holder === null ? [[action, combo]] : [[holder, null], [action, combo]];
}
