// The move that makes a colour readable: a colour moved towards black or white until it
// stands out enough from every colour it is drawn on or beside.
import { contrastRatio, mixColors } from './color';

export const WHITE = '#ffffff';
export const BLACK = '#000000';

/** Text and glyphs against what they are drawn on (WCAG AA for normal text). */
export const TEXT_CONTRAST = 4.5;
/** Focus rings and state marks (active tab marker, selected items) against their surroundings. */
export const MARK_CONTRAST = 3;

/** The lowest contrast of a colour against any of the grounds. */
export function lowestContrast(color: string, grounds: readonly string[]): number {
  return Math.min(...grounds.map((ground) => contrastRatio(color, ground)));
}

/** The end, black or white, that stands out more from the grounds. */
export function fartherEnd(grounds: readonly string[]): string {
  return lowestContrast(WHITE, grounds) >= lowestContrast(BLACK, grounds) ? WHITE : BLACK;
}

const STEPS = 14;

/**
 * The colour itself when it reaches the ratio against every ground; otherwise the colour
 * moved towards the end just far enough that it does. The end must itself reach the
 * ratio, which makes the result reach it: the search keeps a weight that passes.
 */
export function withContrast(color: string, grounds: readonly string[], ratio: number, end: string): string {
  if (lowestContrast(color, grounds) >= ratio) return color;
  let [fails, passes] = [0, 1];
  for (let step = 0; step < STEPS; step++) {
    const middle = (fails + passes) / 2;
    if (lowestContrast(mixColors(color, end, middle), grounds) >= ratio) passes = middle;
    else fails = middle;
  }
  return mixColors(color, end, passes);
}
