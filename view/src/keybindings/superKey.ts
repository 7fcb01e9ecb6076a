// The Super key (the Windows key elsewhere) as the "meta" modifier of combos. The Linux
// webview reports the key itself (key "Super", code "OSLeft" or "OSRight") but never sets
// metaKey on the keys pressed while it is held, so the page follows the key's presses and
// releases itself, in the capture phase of the window, before any other handler sees a
// key. Losing the window's focus forgets it: its release may happen elsewhere.
import type { ComboEvent } from './combos';

const SUPER_CODES: ReadonlySet<string> = new Set(['MetaLeft', 'MetaRight', 'OSLeft', 'OSRight']);

export interface SuperKey {
  /** The event as a combo reads it: with metaKey while Super is held. */
  withSuper(event: ComboEvent): ComboEvent;
  /** Follows the key on the window; returns the removal. */
  install(target: Window): () => void;
}

export function createSuperKey(): SuperKey {
  const held = new Set<string>();
  return {
    withSuper(event) {
      if (event.metaKey || held.size === 0) return event;
      const { code, ctrlKey, altKey, shiftKey } = event;
      return { code, ctrlKey, altKey, shiftKey, metaKey: true };
    },
    install(target) {
      const onKeyDown = (event: KeyboardEvent) => {
        if (SUPER_CODES.has(event.code)) held.add(event.code);
      };
      const onKeyUp = (event: KeyboardEvent) => {
        held.delete(event.code);
      };
      const forget = () => held.clear();
      target.addEventListener('keydown', onKeyDown, true);
      target.addEventListener('keyup', onKeyUp, true);
      target.addEventListener('blur', forget);
      return () => {
        target.removeEventListener('keydown', onKeyDown, true);
        target.removeEventListener('keyup', onKeyUp, true);
        target.removeEventListener('blur', forget);
        forget();
      };
    },
  };
}
