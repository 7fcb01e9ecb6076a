// The choices of the dialog's drop-downs, built from the document's bounds so that the
// dialog offers exactly what the reading rules accept.
import { FONT_SIZE_RANGE, type GridColumns, LINE_HEIGHT_RANGE, SCROLLBACK_RANGE } from '../document/readSections';

/** Every whole size from the smallest to the largest. */
export function fontSizeOptions(): number[] {
  const sizes: number[] = [];
  for (let size = FONT_SIZE_RANGE.min; size <= FONT_SIZE_RANGE.max; size++) sizes.push(size);
  return sizes;
}

/** Steps of 0.1 across the range, counted in tenths so that no step drifts (1.2, not 1.2000000000000002). */
export function lineHeightOptions(): number[] {
  const heights: number[] = [];
  for (let tenths = LINE_HEIGHT_RANGE.min * 10; tenths <= LINE_HEIGHT_RANGE.max * 10; tenths++) heights.push(tenths / 10);
  return heights;
}

/** Scroll-back line counts, from the lower bound to the upper one. */
export const SCROLLBACK_OPTIONS: readonly number[] = [SCROLLBACK_RANGE.min, 5000, 10000, 20000, 50000, SCROLLBACK_RANGE.max];

export const CURSOR_STYLES = ['bar', 'block', 'underline'] as const;

export const GRID_COLUMN_OPTIONS: readonly GridColumns[] = ['auto', 1, 2, 3, 4];

export const FONT_SUGGESTIONS = [
  'Cascadia Code',
  'Cascadia Mono',
  'Consolas',
  'JetBrains Mono',
  'Fira Code',
  'Source Code Pro',
  'Courier New',
] as const;
