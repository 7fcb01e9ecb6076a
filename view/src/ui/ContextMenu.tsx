// The page's context menu: placed at a point and kept 4 px inside the window,
// first enabled entry focused, closed by a press outside, Escape or the window
// losing the focus; choosing an entry closes the menu, then runs it. The arrow keys,
// Home, End and first letters move the focus through the entries, and the pointer
// moves it to the entry under it, so the highlighted entry is always the focused one.
// Tab closes the menu. When the menu goes, the keyboard focus goes back where it was
// when the menu opened (a tab, a button), or to the active terminal.
import { useLayoutEffect, useRef, useState, type KeyboardEvent as ReactKeyboardEvent, type ReactNode } from 'react';
import { useApp } from './AppContext';
import { menuTarget } from './menuKeys';
import './menu.css';

export type MenuItem =
  | 'separator'
  | {
      label: string;
      icon?: ReactNode;
      hint?: string;
      disabled?: boolean;
      onSelect(): void;
    };

export interface MenuRequest {
  x: number;
  y: number;
  items: MenuItem[];
}

const EDGE = 4;

export function ContextMenu({ request, onClose }: { request: MenuRequest; onClose(): void }) {
  const { terminal } = useApp();
  const ref = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState({ left: request.x, top: request.y });
  // Taken before the first entry takes the focus.
  const [before] = useState(() => document.activeElement);

  useLayoutEffect(() => {
    const menu = ref.current;
    if (!menu) return;
    const { width, height } = menu.getBoundingClientRect();
    setPosition({
      left: Math.min(request.x, window.innerWidth - width - EDGE),
      top: Math.min(request.y, window.innerHeight - height - EDGE),
    });
    menu.querySelector<HTMLButtonElement>('.context-menu__item:not(:disabled)')?.focus();
  }, [request]);

  // Runs after the chosen entry: one that moved the focus on (a name field, a dialog,
  // the element pressed outside) keeps it there; otherwise it is still on the menu or,
  // with the menu gone, nowhere.
  useLayoutEffect(() => {
    const menu = ref.current;
    return () => {
      const focused = document.activeElement;
      if (!(focused === null || focused === document.body || menu?.contains(focused))) return;
      if (before instanceof HTMLElement && before !== document.body && before.isConnected && !before.closest('[inert]')) before.focus();
      else terminal.commands.focus();
    };
  }, [terminal, before]);

  useLayoutEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      if (!ref.current?.contains(event.target as Node)) onClose();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' && event.key !== 'Tab') return;
      event.preventDefault();
      event.stopPropagation();
      onClose();
    };
    window.addEventListener('pointerdown', onPointerDown, true);
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('blur', onClose);
    return () => {
      window.removeEventListener('pointerdown', onPointerDown, true);
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('blur', onClose);
    };
  }, [onClose]);

  const onMenuKey = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const buttons = [...(ref.current?.querySelectorAll<HTMLButtonElement>('.context-menu__item') ?? [])];
    const entries = request.items.flatMap((item) => (item === 'separator' ? [] : [{ label: item.label, disabled: item.disabled ?? false }]));
    const target = menuTarget(entries, buttons.indexOf(document.activeElement as HTMLButtonElement), event.key);
    if (target === null) return;
    event.preventDefault();
    event.stopPropagation();
    buttons[target]?.focus();
  };

  return (
    <div
      ref={ref}
      className="context-menu"
      role="menu"
      style={position}
      onContextMenu={(e) => e.preventDefault()}
      onKeyDown={onMenuKey}
    >
      {request.items.map((item, index) =>
        item === 'separator' ? (
          <div key={index} className="context-menu__separator" role="separator" />
        ) : (
          <button
            key={index}
            type="button"
            className="context-menu__item"
            role="menuitem"
            disabled={item.disabled}
            onPointerMove={(event) => {
              if (!item.disabled && document.activeElement !== event.currentTarget) event.currentTarget.focus();
            }}
            onClick={() => {
              onClose();
              item.onSelect();
            }}
          >
            <span className="context-menu__label">
              {item.icon}
              {item.label}
            </span>
            {item.hint && <span className="context-menu__hint">{item.hint}</span>}
          </button>
        ),
      )}
    </div>
  );
}
