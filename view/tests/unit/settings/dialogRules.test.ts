// The settings dialog's own rules: the grid preview sentence, the font field's commit
// rule and the drop-down choices built from the document's bounds.
import { describe, expect, it } from 'vitest';
import { createTranslation } from '../../../src/i18n/i18n';
import { fontCommit } from '../../../src/settings/fontCommit';
import { gridPreview } from '../../../src/settings/gridPreview';
import { fontSizeOptions, GRID_COLUMN_OPTIONS, lineHeightOptions } from '../../../src/settings/optionLists';
import {
  FONT_SIZE_RANGE,
  type GridColumns,
  LINE_HEIGHT_RANGE,
  readAppearance,
  readLayout,
} from '../../../src/document/readSections';

describe('grid preview sentence', () => {
  const translation = createTranslation();
  translation.applyLanguage('en-US');
  const sentence = (tabs: number, columns: GridColumns) => {
    const preview = gridPreview(tabs, columns);
    return translation.t(preview.key, preview.values);
  };

  it.each([
    [5, 'auto', 'With 5 open terminals: 3 column(s) × 2 row(s).'],
    [5, 2, 'With 5 open terminals: 2 column(s) × 3 row(s).'],
    [2, 4, 'With 2 open terminals: 2 column(s) × 1 row(s).'],
    [1, 'auto', 'With 1 open terminal: 1 column(s) × 1 row(s).'],
    [1, 3, 'With 1 open terminal: 1 column(s) × 1 row(s).'],
    [10, 'auto', 'With 10 open terminals: 4 column(s) × 3 row(s).'],
    [7, 1, 'With 7 open terminals: 1 column(s) × 7 row(s).'],
    [0, 'auto', 'Automatic keeps the grid as square as possible.'],
    [0, 2, 'Automatic keeps the grid as square as possible.'],
  ] as const)('%i tabs, maximum %s: %s', (tabs, columns, expected) => {
    expect(sentence(tabs, columns)).toBe(expected);
  });
});

describe('font commit rule', () => {
  it.each([
    ['blanks', '   ', { restore: 'Fira Code' }],
    ['nothing', '', { restore: 'Fira Code' }],
    ['the stored name again', 'Fira Code', { restore: 'Fira Code' }],
    ['the stored name padded', '  Fira Code\t', { restore: 'Fira Code' }],
    ['a new name, trimmed', '  JetBrains Mono ', { save: 'JetBrains Mono' }],
    ['a list of names', 'Hack, monospace', { save: 'Hack, monospace' }],
  ])('%s', (_, typed, expected) => {
    expect(fontCommit(typed, 'Fira Code')).toEqual(expected);
  });
});

describe('option lists', () => {
  it('font sizes are every whole number across the bounds, each one the reader accepts', () => {
    const sizes = fontSizeOptions();
    expect(sizes).toHaveLength(FONT_SIZE_RANGE.max - FONT_SIZE_RANGE.min + 1);
    expect([sizes[0], sizes.at(-1)]).toEqual([8, 32]);
    for (const fontSize of sizes) expect(readAppearance({ appearance: { fontSize } }).fontSize).toBe(fontSize);
  });

  it('line heights are the eleven tenths from 1.0 to 2.0 exactly, each one the reader accepts', () => {
    const heights = lineHeightOptions();
    expect(heights).toEqual([1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2]);
    expect([heights[0], heights.at(-1)]).toEqual([LINE_HEIGHT_RANGE.min, LINE_HEIGHT_RANGE.max]);
    for (const lineHeight of heights) expect(readAppearance({ appearance: { lineHeight } }).lineHeight).toBe(lineHeight);
  });

  it('every grid column choice is one the reader accepts', () => {
    for (const gridColumns of GRID_COLUMN_OPTIONS) expect(readLayout({ layout: { gridColumns } }).gridColumns).toBe(gridColumns);
  });
});
