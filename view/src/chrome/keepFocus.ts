// Presses on the window chrome never take the keyboard focus: it stays in the active
// terminal (the middle button starts no auto-scroll either). A press away from a name
// field being edited still moves the focus, which ends the edit. A left press on a tab
// itself keeps its default, which is what lets the tab be dragged; the tab hands the
// focus back to the terminal afterwards. Escape in the chrome gives the focus back to
// the terminal, unless a field or menu there has used the key.
import type { KeyboardEvent, MouseEvent } from 'react';

export function keepFocus(event: MouseEvent): void {
  const target = event.target instanceof Element ? event.target : null;
  if (event.button === 0 && target?.closest('.tab[draggable="true"]') && !target.closest('button')) return;
  if (event.button === 1 || !(document.activeElement instanceof HTMLInputElement)) event.preventDefault();
}

export function escapeToTerminal(event: KeyboardEvent, focusTerminal: () => void): void {
  if (event.key !== 'Escape' || event.defaultPrevented) return;
  event.preventDefault();
  focusTerminal();
}
