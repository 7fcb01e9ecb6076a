// The regions of the window the focus moves between with the region keys (F6 and its
// companions): the active terminal, the tab bar or side bar, the toolbar group, the
// window buttons and the find bar when open, in that order and round again. A region is
// an element marked with its name; entering it focuses its own stop (the tab list's
// current tab) or its first control. Regions that are absent or hold nothing to focus
// are passed over.
import { tabbable } from 'tabbable';

export const REGION_ATTRIBUTE = 'data-focus-region';

export const REGION_ORDER = ['terminal', 'tabs', 'toolbar', 'window', 'find'] as const;

export type FocusRegion = (typeof REGION_ORDER)[number];

/** Props that mark an element as one region. */
export function regionProps(region: FocusRegion): { [REGION_ATTRIBUTE]: FocusRegion } {
  return { [REGION_ATTRIBUTE]: region };
}

/** The region holding the element, or null outside every region. */
export function regionOf(element: Element | null): FocusRegion | null {
  const marked = element?.closest(`[${REGION_ATTRIBUTE}]`);
  return (marked?.getAttribute(REGION_ATTRIBUTE) as FocusRegion | undefined) ?? null;
}

export interface RegionTargets {
  /** Focuses the active terminal; false when there is none. */
  focusTerminal(): boolean;
}

/** The element that takes the focus when the region is entered, or null. */
function entryOf(root: ParentNode, region: Exclude<FocusRegion, 'terminal'>): HTMLElement | null {
  // The first marked element of the region that is shown (an inert one is behind a dialog).
  const element = [...root.querySelectorAll<HTMLElement>(`[${REGION_ATTRIBUTE}="${region}"]`)].find(
    (candidate) => candidate.closest('[inert]') === null,
  );
  if (!element) return null;
  // Nested regions (the toolbar inside the tab bar) are not this region's controls.
  const own = tabbable(element).filter(
    (control): control is HTMLElement => control instanceof HTMLElement && regionOf(control) === region,
  );
  return own.find((control) => control.getAttribute('role') === 'tab') ?? own[0] ?? null;
}

/** Moves the focus to the next (step 1) or previous (step -1) region that can take it. */
export function moveFocusRegion(step: 1 | -1, targets: RegionTargets, doc: Document = document): void {
  const current = regionOf(doc.activeElement);
  const count = REGION_ORDER.length;
  // Outside every region, the first step forwards lands on the first region.
  const start = current === null ? (step === 1 ? -1 : 0) : REGION_ORDER.indexOf(current);
  for (let n = 1; n < count + (current === null ? 1 : 0); n++) {
    const region = REGION_ORDER[(((start + step * n) % count) + count) % count];
    if (region === 'terminal') {
      if (targets.focusTerminal()) return;
      continue;
    }
    const entry = entryOf(doc, region);
    if (entry) {
      entry.focus();
      return;
    }
  }
}
