// Presses on the window chrome never take the keyboard focus: it stays in the active
// terminal (the middle button starts no auto-scroll either). A press away from a name
// field being edited still moves the focus, which ends the edit.
import type { MouseEvent } from 'react';

export function keepFocus(event: MouseEvent): void {
  if (event.button === 1 || !(document.activeElement instanceof HTMLInputElement)) event.preventDefault();
}
