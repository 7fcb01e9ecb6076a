// What the shortcuts editor does to the document: give a combo to an action (asking
// first when another action or the terminal holds it), remove one, restore one default
// or all of them.
// Conflicts are looked up in the bindings of the document at the moment of the change;
// each change is one batch and one save.
import type { StoreApi } from 'zustand/vanilla';
import { DEFAULT_BINDINGS, actionLabel } from '../../keybindings/actions';
import { effectiveBindings } from '../../keybindings/bindingsStore';
import { formatCombo } from '../../keybindings/combos';
import { findConflict } from '../../keybindings/overrides';
import type { SettingsState } from '../../stores/settings';
import type { ConfirmRequest } from '../../stores/ui';
import { readKeybindings } from '../../document/readSections';
import { type OverrideChange, takeComboBatch, withBatch } from './changeBatch';
import { isTerminalKey } from './terminalKeys';

type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface ShortcutEditingDeps {
  settings: StoreApi<SettingsState>;
  askConfirm(request: ConfirmRequest): Promise<boolean>;
  t: Translate;
}

export interface ShortcutEditing {
  assign(action: string, combo: string): Promise<void>;
  remove(action: string): Promise<void>;
  restore(action: string): Promise<void>;
  restoreAll(): Promise<void>;
}

export function createShortcutEditing({ settings, askConfirm, t }: ShortcutEditingDeps): ShortcutEditing {
  const save = (batch: readonly OverrideChange[]) => settings.getState().update((document) => withBatch(document, batch));

  const assign = async (action: string, combo: string) => {
    const bindings = effectiveBindings(readKeybindings(settings.getState().settings));
    const holder = findConflict(bindings, action, combo);
    if (holder !== null) {
      const replace = await askConfirm({
        title: t('settings.keybindings.conflictTitle'),
        message: t('settings.keybindings.conflictMessage', { combo: formatCombo(combo), action: actionLabel(holder, t) }),
        confirmLabel: t('settings.keybindings.replace'),
        cancelLabel: t('settings.profile.cancel'),
      });
      if (!replace) return;
    } else if (isTerminalKey(combo)) {
      // The terminal holds the key: a conflict of its own kind, asked the same way.
      const take = await askConfirm({
        title: t('settings.keybindings.conflictTitle'),
        message: t('settings.keybindings.terminalKeyMessage', { combo: formatCombo(combo) }),
        confirmLabel: t('settings.keybindings.useAnyway'),
        cancelLabel: t('settings.profile.cancel'),
      });
      if (!take) return;
    }
    await save(takeComboBatch(action, combo, holder));
  };

  return {
    assign,
    remove: (action) => save([[action, null]]),
    restore: (action) => assign(action, DEFAULT_BINDINGS.get(action)!),
    async restoreAll() {
      const confirmed = await askConfirm({
        title: t('settings.keybindings.resetAllTitle'),
        message: t('settings.keybindings.resetAllMessage'),
        confirmLabel: t('settings.keybindings.resetAll'),
        cancelLabel: t('settings.profile.cancel'),
      });
      if (confirmed) await settings.getState().update((document) => ({ ...document, keybindings: [] }));
    },
  };
}
