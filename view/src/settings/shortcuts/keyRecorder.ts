// The key recorder's handling of one key-down: every key is kept from the page and the
// dialog (so Escape does not close it and Tab does not move the focus), a lone modifier
// waits for the key that follows, and Escape without modifiers gives up.
import type { KeyboardEvent } from 'react';
import { comboFromEvent } from '../../keybindings/combos';
import type { SuperKey } from '../../keybindings/superKey';

export interface RecorderOutcome {
  onCombo(combo: string): void;
  onCancel(): void;
}

export function recordKeyDown(event: KeyboardEvent, { onCombo, onCancel }: RecorderOutcome, superKey: SuperKey): void {
  event.preventDefault();
  event.stopPropagation();
  const combo = comboFromEvent(superKey.withSuper(event));
  if (combo === null) return;
  if (combo === 'escape') onCancel();
  else onCombo(combo);
}
