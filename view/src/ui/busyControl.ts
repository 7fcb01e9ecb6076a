// A control busy with the work it started (an import, a re-detection): disabled while the
// work runs, which takes the focus from it, as a native dialog the work opens takes the
// window's. When the work ends the control has the focus back, unless the user has put it
// on another control meanwhile.
import { type RefObject, useEffect, useRef, useState } from 'react';
import { focusIsLost } from './Modal';

export interface BusyControl<T extends HTMLElement> {
  /** The control: its ref. */
  control: RefObject<T | null>;
  busy: boolean;
  /** Runs the work, busy meanwhile. */
  run(work: () => Promise<void>): Promise<void>;
}

export function useBusyControl<T extends HTMLElement>(): BusyControl<T> {
  const control = useRef<T>(null);
  const [busy, setBusy] = useState(false);
  const hadFocus = useRef(false);

  // After the redraw that enables the control again: a disabled control cannot take it.
  useEffect(() => {
    if (busy || !hadFocus.current) return;
    hadFocus.current = false;
    if (focusIsLost()) control.current?.focus();
  }, [busy]);

  const run = async (work: () => Promise<void>) => {
    hadFocus.current = control.current !== null && document.activeElement === control.current;
    setBusy(true);
    try {
      await work();
    } finally {
      setBusy(false);
    }
  };
  return { control, busy, run };
}
