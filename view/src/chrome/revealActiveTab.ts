// Keeping the active tab in view in a scrolling tab list: whenever the active tab
// changes, and whenever the list or that tab changes size (the window shrinks, the
// grid's toolbar takes room, a title grows), the list scrolls by as little as shows
// the tab whole, in the list only: the page around it never scrolls.
import { useEffect, type RefObject } from 'react';

export type ListAxis = 'horizontal' | 'vertical';

/** Whole pixels, as the scroll position is kept in them. */
export function revealItem(list: HTMLElement, item: Element, axis: ListAxis): void {
  const view = list.getBoundingClientRect();
  const box = item.getBoundingClientRect();
  if (axis === 'horizontal') {
    if (box.left < view.left) list.scrollLeft -= Math.ceil(view.left - box.left);
    else if (box.right > view.right) list.scrollLeft += Math.ceil(box.right - view.right);
  } else if (box.top < view.top) list.scrollTop -= Math.ceil(view.top - box.top);
  else if (box.bottom > view.bottom) list.scrollTop += Math.ceil(box.bottom - view.bottom);
}

export function useRevealActiveTab(ref: RefObject<HTMLElement | null>, activeId: string | null, axis: ListAxis): void {
  useEffect(() => {
    const list = ref.current;
    const active = list?.querySelector('.tab.is-active');
    if (!list || !active) return;
    revealItem(list, active, axis);
    // Without the observer (an old engine, a unit test's document) only a change of
    // the active tab reveals it.
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => revealItem(list, active, axis));
    observer.observe(list);
    observer.observe(active);
    return () => observer.disconnect();
  }, [ref, activeId, axis]);
}
