// A focus loop: Tab and Shift+Tab go round the controls of one element (a dialog box,
// the find bar) and never leave it. The loop is built from what the browser itself
// stops at with Tab: shown, enabled, not inert, a tab index of 0 or more, and one radio
// button for each group (the checked one), so that no step falls out to the page.
import type { KeyboardEvent } from 'react';
import { tabbable } from 'tabbable';

/** The controls Tab stops at inside root, in the browser's order. */
export function tabStops(root: Element): HTMLElement[] {
  return tabbable(root).filter((element): element is HTMLElement => element instanceof HTMLElement);
}

/** The stop after (or before) the focused element, going round; null without stops. A
 * focus outside the stops (the box itself, an unchecked radio) counts from its place. */
export function loopTarget(root: Element, focused: Element | null, backwards: boolean): HTMLElement | null {
  const stops = tabStops(root);
  if (stops.length === 0) return null;
  let index = focused instanceof HTMLElement ? stops.indexOf(focused) : -1;
  if (index < 0 && focused instanceof HTMLInputElement && focused.type === 'radio') {
    index = stops.findIndex((stop) => stop instanceof HTMLInputElement && stop.type === 'radio' && stop.name === focused.name && stop.form === focused.form);
  }
  if (index < 0) {
    // Between stops: the next one after it in the document, or the first.
    const after = focused ? stops.findIndex((stop) => focused.compareDocumentPosition(stop) & Node.DOCUMENT_POSITION_FOLLOWING) : -1;
    if (focused === root || after < 0) return backwards ? stops[stops.length - 1]! : stops[0]!;
    return backwards ? stops[(after - 1 + stops.length) % stops.length]! : stops[after]!;
  }
  return stops[(index + (backwards ? -1 : 1) + stops.length) % stops.length]!;
}

/** A key handler that keeps Tab inside the element it is set on. */
export function keepTabInside(event: KeyboardEvent<HTMLElement>): void {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault();
  loopTarget(event.currentTarget, document.activeElement, event.shiftKey)?.focus();
}
