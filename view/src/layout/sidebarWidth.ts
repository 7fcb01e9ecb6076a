// The side bar's width rule: from the pointer while its edge is dragged, or ten pixels
// at a time from the arrow keys, always kept within the allowed range in whole pixels.
import { SIDEBAR_WIDTH_RANGE } from '../document/readSections';

export type SidebarSide = 'left' | 'right';

export const SIDEBAR_KEY_STEP = 10;

export function clampSidebarWidth(width: number): number {
  return Math.round(Math.min(SIDEBAR_WIDTH_RANGE.max, Math.max(SIDEBAR_WIDTH_RANGE.min, width)));
}

/** The width that puts the side bar's inner edge under the pointer. */
export function sidebarWidthFromPointer(side: SidebarSide, clientX: number, windowWidth: number): number {
  return clampSidebarWidth(side === 'left' ? clientX : windowWidth - clientX);
}

/** The width after an arrow key on the handle, or null for any other key. The arrow
 * pointing away from the window's edge widens. */
export function sidebarWidthFromKey(side: SidebarSide, key: string, width: number): number | null {
  const widen = side === 'left' ? 'ArrowRight' : 'ArrowLeft';
  const narrow = side === 'left' ? 'ArrowLeft' : 'ArrowRight';
  if (key === widen) return clampSidebarWidth(width + SIDEBAR_KEY_STEP);
  if (key === narrow) return clampSidebarWidth(width - SIDEBAR_KEY_STEP);
  return null;
}
