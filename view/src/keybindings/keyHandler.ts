// The page's global key handler: sees every key press in the capture phase, before
// the terminal or any field, and runs the bound action; the reload keys never reload
// the page but still reach the focused element, so the shell receives them. While the
// settings dialog or a question is open the keys belong to the dialog. A plain F key
// that goes to a terminal showing a full-screen program is that program's. The browser's
// own context menu never appears: the view draws its own menus.
import type { StoreApi } from 'zustand/vanilla';
import { isModalOpen, type UiState } from '../stores/ui';
import { type BindingsStore, boundAction } from './bindingsStore';
import { comboFromEvent } from './combos';
import type { RunAction } from './dispatcher';
import type { SuperKey } from './superKey';

export const RELOAD_KEYS: ReadonlySet<string> = new Set(['f5', 'ctrl+r', 'ctrl+shift+r', 'ctrl+f5']);

export interface KeyHandlerDeps {
  bindings: BindingsStore;
  ui: StoreApi<UiState>;
  runAction: RunAction;
  superKey: SuperKey;
  /** True when the key goes to a terminal that shows its alternate screen (a full-screen program). */
  fullScreenProgram(event: KeyboardEvent): boolean;
}

/** Installs the handler on the window; returns its removal. */
export function installKeyHandler(target: Window, { bindings, ui, runAction, superKey, fullScreenProgram }: KeyHandlerDeps): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    const combo = comboFromEvent(superKey.withSuper(event));
    if (combo === null) return;
    const action = isModalOpen(ui.getState()) ? null : boundAction(bindings, superKey.withSuper(event), fullScreenProgram(event));
    if (action !== null) {
      event.preventDefault();
      event.stopPropagation();
      runAction(action);
    } else if (RELOAD_KEYS.has(combo)) {
      event.preventDefault();
    }
  };
  const onContextMenu = (event: MouseEvent) => event.preventDefault();
  target.addEventListener('keydown', onKeyDown, true);
  target.addEventListener('contextmenu', onContextMenu, true);
  return () => {
    target.removeEventListener('keydown', onKeyDown, true);
    target.removeEventListener('contextmenu', onContextMenu, true);
  };
}
