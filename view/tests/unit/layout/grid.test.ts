// The grid rule: columns and rows for every count under each setting, and the cells'
// rectangles (a short last row shares the full width).
import { describe, expect, it } from 'vitest';
import { gridRects, gridShape } from '../../../src/layout/grid';
import type { GridColumns } from '../../../src/document/readSections';

// Columns × rows for n = 0 … 10.
const SHAPES: Record<string, string[]> = {
  auto: ['0x0', '1x1', '2x1', '2x2', '2x2', '3x2', '3x2', '3x3', '3x3', '3x3', '4x3'],
  1: ['0x0', '1x1', '1x2', '1x3', '1x4', '1x5', '1x6', '1x7', '1x8', '1x9', '1x10'],
  2: ['0x0', '1x1', '2x1', '2x2', '2x2', '2x3', '2x3', '2x4', '2x4', '2x5', '2x5'],
  3: ['0x0', '1x1', '2x1', '3x1', '3x2', '3x2', '3x2', '3x3', '3x3', '3x3', '3x4'],
  4: ['0x0', '1x1', '2x1', '3x1', '4x1', '4x2', '4x2', '4x2', '4x2', '4x3', '4x3'],
};

const settingOf = (key: string): GridColumns => (key === 'auto' ? 'auto' : (Number(key) as GridColumns));

describe('grid shape', () => {
  for (const [key, shapes] of Object.entries(SHAPES)) {
    it(`"${key}" for 0 … 10 terminals`, () => {
      const got = shapes.map((_, n) => {
        const { columns, rows } = gridShape(n, settingOf(key));
        return `${columns}x${rows}`;
      });
      expect(got).toEqual(shapes);
    });
  }

  it('no terminals or a negative count give an empty grid', () => {
    expect(gridShape(-1, 'auto')).toEqual({ columns: 0, rows: 0 });
    expect(gridRects(0, 2)).toEqual([]);
  });
});

describe('grid rectangles', () => {
  const third = 1 / 3;
  it.each([
    ['1 terminal fills the area', 1, 'auto', [[0, 0, 1, 1]]],
    ['2 terminals side by side', 2, 'auto', [[0, 0, 0.5, 1], [0.5, 0, 0.5, 1]]],
    [
      '3 terminals: the last row one full-width cell',
      3,
      'auto',
      [[0, 0, 0.5, 0.5], [0.5, 0, 0.5, 0.5], [0, 0.5, 1, 0.5]],
    ],
    [
      '5 terminals: 3 columns, the second row two halves',
      5,
      'auto',
      [[0, 0, third, 0.5], [third, 0, third, 0.5], [2 * third, 0, third, 0.5], [0, 0.5, 0.5, 0.5], [0.5, 0.5, 0.5, 0.5]],
    ],
    ['2 terminals under 4 columns take 2', 2, 4, [[0, 0, 0.5, 1], [0.5, 0, 0.5, 1]]],
    ['3 terminals in 1 column', 3, 1, [[0, 0, 1, third], [0, third, 1, third], [0, 2 * third, 1, third]]],
  ] as Array<[string, number, GridColumns, number[][]]>)('%s', (_, count, setting, expected) => {
    const rects = gridRects(count, setting).map(({ x, y, w, h }) => [x, y, w, h]);
    expect(rects).toHaveLength(expected.length);
    rects.forEach((rect, i) => rect.forEach((value, k) => expect(value).toBeCloseTo(expected[i]![k]!, 10)));
  });

  it('tiles the whole area without overlap for every count and setting', () => {
    for (const key of Object.keys(SHAPES)) {
      for (let n = 1; n <= 10; n++) {
        const rects = gridRects(n, settingOf(key));
        const area = rects.reduce((sum, r) => sum + r.w * r.h, 0);
        expect(area, `${key}, ${n}`).toBeCloseTo(1, 10);
        for (const r of rects) {
          expect(r.x + r.w, `${key}, ${n}`).toBeLessThanOrEqual(1 + 1e-12);
          expect(r.y + r.h, `${key}, ${n}`).toBeLessThanOrEqual(1 + 1e-12);
        }
      }
    }
  });
});
