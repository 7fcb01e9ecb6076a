// The focus ring's colour: the accent where it stands out 3:1 against the dialog and
// its navigation column, else the text colour, else black or white; and the contrast
// ratio it is judged by.
import { describe, expect, it } from 'vitest';
import { contrastRatio } from '../../../src/themes/color';
import { focusColor } from '../../../src/themes/focusColor';
import type { UiPalette } from '../../../src/themes/theme';

const ui = (accent: string, text: string, surface: string, background = surface): UiPalette => ({
  background,
  surface,
  surfaceHover: surface,
  border: surface,
  text,
  textMuted: text,
  accent,
  tabActive: surface,
  tabInactive: background,
});

describe('focus ring colour', () => {
  it.each([
    ['a blue accent on a dark dialog', ui('#5b8cff', '#e6e6e6', '#1c1f26'), '#5b8cff'],
    ['a pale accent on a light dialog gives the text colour', ui('#9ec5fe', '#222222', '#fafafa'), '#222222'],
    ['an accent readable on the dialog but not on the navigation column', ui('#5b8cff', '#e6e6e6', '#1c1f26', '#2f4f9f'), '#e6e6e6'],
    ['neither readable on a light dialog gives black', ui('#eeeeee', '#dddddd', '#ffffff'), '#000000'],
    ['neither readable on a dark dialog gives white', ui('#111111', '#222222', '#000000'), '#ffffff'],
  ])('%s', (_name, palette, expected) => {
    expect(focusColor(palette)).toBe(expected);
  });

  it.each([
    ['#000000', '#ffffff', 21],
    ['#ffffff', '#000000', 21],
    ['#777777', '#777777', 1],
  ])('contrast of %s and %s is %d', (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 5);
  });
});
