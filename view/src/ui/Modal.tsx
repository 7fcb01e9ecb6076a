// The modal frame every dialog is drawn in: a dimmed full-window overlay holding a
// dialog box that takes the focus, keeps it inside (a focus that falls to the page
// included, also when its control is removed), makes the page behind it inert, and
// closes on Escape or on a press on the overlay outside the box.
import { type KeyboardEvent, type MouseEvent, type ReactNode, useEffect, useRef } from 'react';
import { keepTabInside } from './focusLoop';
import { inertBehind } from './inertBehind';

export const FOCUSABLE =
  'button:not(:disabled), input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

export interface ModalProps {
  title: string;
  onClose(): void;
  /** Extra class of the box, such as "modal--confirm". */
  className: string;
  /** Selector of the element focused first; the first focusable one otherwise. */
  initialFocus?: string;
  /** Id of the element that describes the dialog (a question's message). */
  describedBy?: string;
  children: ReactNode;
}

// The boxes shown, in the order they appeared; only the last one holds the focus.
const openBoxes: HTMLElement[] = [];

/** Nothing holds the focus but the page, or a dialog's own box, where a fallen focus is caught. */
export function focusIsLost(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || openBoxes.includes(active as HTMLElement);
}

export function Modal({ title, onClose, className, initialFocus, describedBy, children }: ModalProps) {
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const root = box.current;
    if (!root) return;
    const before = document.activeElement;
    const firstFocus = () =>
      (initialFocus ? root.querySelector<HTMLElement>(initialFocus) : null) ??
      root.querySelector<HTMLElement>(FOCUSABLE) ??
      // A box without controls takes the focus itself, so its keys still reach it.
      root;
    openBoxes.push(root);
    const overlay = root.parentElement;
    const undoInert = overlay ? inertBehind(overlay) : () => {};
    // Only when the frame appears; later redraws keep the user's focus where it is.
    firstFocus().focus();
    // Whatever takes the focus elsewhere while this is the top dialog (a terminal
    // focusing itself, a click behind the overlay) gives it back.
    const onFocusIn = (event: FocusEvent) => {
      if (openBoxes[openBoxes.length - 1] !== root) return;
      if (event.target instanceof Node && !root.contains(event.target)) firstFocus().focus();
    };
    document.addEventListener('focusin', onFocusIn);
    // A focus that falls to the page (its control was disabled, or went while a native
    // dialog had the window) is caught by the top dialog's box, so that its keys still
    // work: Escape closes it, Tab goes on from there.
    const catchFallen = () => {
      if (openBoxes[openBoxes.length - 1] !== root || !root.isConnected || !document.hasFocus()) return;
      const active = document.activeElement;
      if (active === null || active === document.body) root.focus();
    };
    const onFocusOut = (event: FocusEvent) => {
      if (event.relatedTarget === null && event.target instanceof Node && root.contains(event.target)) {
        queueMicrotask(catchFallen);
      }
    };
    document.addEventListener('focusout', onFocusOut);
    window.addEventListener('focus', catchFallen);
    // A focused control that is removed (a deleted row) sends no focus event at all.
    const removals = new MutationObserver(catchFallen);
    removals.observe(root, { childList: true, subtree: true });
    // When it goes, the focus goes back where it was (a dialog below, a field), unless
    // something else took it meanwhile. When that control went away meanwhile (the row
    // a confirmed delete removed), the dialog below takes it, so its keys still work.
    return () => {
      document.removeEventListener('focusin', onFocusIn);
      document.removeEventListener('focusout', onFocusOut);
      window.removeEventListener('focus', catchFallen);
      removals.disconnect();
      openBoxes.splice(openBoxes.indexOf(root), 1);
      undoInert();
      const active = document.activeElement;
      const lost = active === null || active === document.body || root.contains(active);
      if (!lost) return;
      if (before instanceof HTMLElement && before.isConnected) before.focus();
      else openBoxes[openBoxes.length - 1]?.focus();
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      // Goes no further: a dialog shown over another one closes alone.
      event.stopPropagation();
      event.preventDefault();
      onClose();
      return;
    }
    if (event.key === 'Tab') keepTabInside(event);
  };

  const onOverlayMouseDown = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    // The press would otherwise move the focus to the page after the closing has given
    // it back to where it belongs.
    event.preventDefault();
    onClose();
  };

  const overlayModifier = className
    .split(/\s+/)
    .filter((c) => c.startsWith('modal--'))
    .map((c) => `modal-overlay--${c.slice('modal--'.length)}`)
    .join(' ');

  return (
    <div className={`modal-overlay ${overlayModifier}`.trim()} onMouseDown={onOverlayMouseDown}>
      <div
        ref={box}
        className={`modal ${className}`}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        aria-describedby={describedBy}
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        {children}
      </div>
    </div>
  );
}
