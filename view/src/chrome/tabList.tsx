// The keyboard side of a tab list (the tab bar's and the side bar's): one tab is the
// list's stop (tab index 0), the active one until the arrows move to another; the arrows
// along the list, Home and End move between tabs, Enter and Space activate, Delete closes
// through the close flow, Shift+F10 and the Menu key open the tab's menu. The list's
// role and name sit on an element of their own that owns the tabs, since each tab's close
// button stands beside its tab, not inside it, and a tab list holds nothing but tabs.
// A tab closed from the keyboard hands the focus to the tab now in its place; with the
// last tab gone, a focus left on the page goes to the new-tab button.
import { type KeyboardEvent, useEffect, useId, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useApp } from '../ui/AppContext';
import type { TabRecord } from '../stores/tabs';
import { closeOne } from '../stores/tabsClose';

export type TabListOrientation = 'horizontal' | 'vertical';

const STEP_KEYS: Record<TabListOrientation, { next: string; previous: string }> = {
  horizontal: { next: 'ArrowRight', previous: 'ArrowLeft' },
  vertical: { next: 'ArrowDown', previous: 'ArrowUp' },
};

/** The index of the tab that takes the focus after key (the arrows wrap around the
 * ends), or null when the key does not move through the list. */
export function tabListTarget(count: number, index: number, key: string, orientation: TabListOrientation): number | null {
  if (count === 0) return null;
  const keys = STEP_KEYS[orientation];
  if (key === keys.next) return (index + 1) % count;
  if (key === keys.previous) return (index - 1 + count) % count;
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  return null;
}

/** The keys that open the focused tab's menu. */
export function isMenuKey(event: { key: string; shiftKey: boolean; ctrlKey: boolean; altKey: boolean; metaKey: boolean }): boolean {
  if (event.ctrlKey || event.altKey || event.metaKey) return false;
  return event.key === 'ContextMenu' || (event.shiftKey && event.key === 'F10');
}

export interface TabListProps {
  tabs: readonly TabRecord[];
  activeId: string | null;
  orientation: TabListOrientation;
  /** Opens the tab's menu at a point of the window. */
  onMenu(tab: TabRecord, x: number, y: number): void;
}

/** What a tab item spreads on its tab element and its close button. */
export interface TabKeyProps {
  tab: { id: string; tabIndex: number; onKeyDown(event: KeyboardEvent<HTMLElement>): void; onFocus(): void };
  /** The close button is a stop of its own only beside the list's stop. */
  closeTabIndex: number;
  /** Closes the tab; from the keyboard, the focus then stays in the list. */
  close(fromKeyboard: boolean): void;
}

export function useTabList({ tabs, activeId, orientation, onMenu }: TabListProps) {
  const { t } = useTranslation();
  const { tabs: tabStore, closeDeps } = useApp();
  const prefix = useId();
  const owner = useRef<HTMLDivElement>(null);
  const [current, setCurrent] = useState<string | null>(null);
  // The tab closed from the keyboard and its place, until it is gone.
  const closing = useRef<{ id: string; index: number } | null>(null);

  // A switch of the active tab (a click, a shortcut) makes it the list's stop again.
  useEffect(() => setCurrent(null), [activeId]);

  const stop = current !== null && tabs.some((tab) => tab.id === current) ? current : activeId;
  const elementId = (id: string) => `${prefix}tab-${id}`;
  const focusTab = (id: string) => document.getElementById(elementId(id))?.focus();

  useLayoutEffect(() => {
    const pending = closing.current;
    if (pending && !tabs.some((tab) => tab.id === pending.id)) {
      closing.current = null;
      const next = tabs[Math.min(pending.index, tabs.length - 1)];
      if (next) {
        setCurrent(next.id);
        focusTab(next.id);
        return;
      }
    }
    const focused = document.activeElement;
    if (tabs.length === 0 && (focused === null || focused === document.body)) {
      owner.current?.closest('header, aside')?.querySelector<HTMLElement>('.split-button__main')?.focus();
    }
  }, [tabs]);

  const close = (tab: TabRecord, fromKeyboard: boolean) => {
    if (fromKeyboard) closing.current = { id: tab.id, index: tabs.findIndex((item) => item.id === tab.id) };
    void closeOne(tabStore, tab.id, closeDeps);
  };

  const onKeyDown = (tab: TabRecord, event: KeyboardEvent<HTMLElement>) => {
    // Keys typed into the name field belong to the field.
    if (event.target !== event.currentTarget) return;
    if (isMenuKey(event)) {
      event.preventDefault();
      tabStore.getState().activate(tab.id);
      const rect = event.currentTarget.getBoundingClientRect();
      onMenu(tab, rect.left, rect.bottom);
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    const index = tabs.findIndex((item) => item.id === tab.id);
    const target = tabListTarget(tabs.length, index, event.key, orientation);
    if (target !== null) {
      event.preventDefault();
      const next = tabs[target]!;
      setCurrent(next.id);
      focusTab(next.id);
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      tabStore.getState().activate(tab.id);
    } else if (event.key === 'Delete') {
      event.preventDefault();
      close(tab, true);
    }
  };

  const keyProps = (tab: TabRecord): TabKeyProps => {
    const tabIndex = tab.id === stop ? 0 : -1;
    return {
      tab: {
        id: elementId(tab.id),
        tabIndex,
        onKeyDown: (event) => onKeyDown(tab, event),
        onFocus: () => setCurrent(tab.id),
      },
      closeTabIndex: tabIndex,
      close: (fromKeyboard) => close(tab, fromKeyboard),
    };
  };

  const listElement = (
    <div
      ref={owner}
      className="tab-list"
      role="tablist"
      aria-label={t('layout.terminals')}
      aria-orientation={orientation}
      aria-owns={tabs.map((tab) => elementId(tab.id)).join(' ') || undefined}
    />
  );
  return { listElement, keyProps };
}
