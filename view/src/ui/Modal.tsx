// The modal frame every dialog is drawn in: a dimmed full-window overlay holding a
// dialog box that takes the focus, keeps it inside (a focus that falls to the page
// included), and closes on Escape or on a press on the overlay outside the box.
import { type KeyboardEvent, type MouseEvent, type ReactNode, useEffect, useRef } from 'react';

export const FOCUSABLE =
  'button:not(:disabled), input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

export interface ModalProps {
  title: string;
  onClose(): void;
  /** Extra class of the box, such as "modal--confirm". */
  className: string;
  /** Selector of the element focused first; the first focusable one otherwise. */
  initialFocus?: string;
  children: ReactNode;
}

// The boxes shown, in the order they appeared; only the last one holds the focus.
const openBoxes: HTMLElement[] = [];

/** Nothing holds the focus but the page, or a dialog's own box, where a fallen focus is caught. */
export function focusIsLost(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || openBoxes.includes(active as HTMLElement);
}

export function Modal({ title, onClose, className, initialFocus, children }: ModalProps) {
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
    // When it goes, the focus goes back where it was (a dialog below, a field), unless
    // something else took it meanwhile. When that control went away meanwhile (the row
    // a confirmed delete removed), the dialog below takes it, so its keys still work.
    return () => {
      document.removeEventListener('focusin', onFocusIn);
      document.removeEventListener('focusout', onFocusOut);
      window.removeEventListener('focus', catchFallen);
      openBoxes.splice(openBoxes.indexOf(root), 1);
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
    if (event.key !== 'Tab' || !box.current) return;
    const focusable = [...box.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    if (focusable.length === 0) {
      event.preventDefault();
      return;
    }
    const first = focusable[0];
    const last = focusable[focusable.length - 1];
    const active = document.activeElement;
    const inside = active instanceof Node && box.current.contains(active);
    if (event.shiftKey && (active === first || !inside)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (active === last || !inside)) {
      event.preventDefault();
      first.focus();
    }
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
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        {children}
      </div>
    </div>
  );
}
