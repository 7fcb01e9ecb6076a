// The chrome's contrast rule as a property: in every built-in theme and in random imported
// ones (any palette, any declared type, any interface overrides), text reads at 4.5:1 on
// each background it is drawn on and the accent's rings and marks stand out at 3:1; a
// theme that already reads keeps its colours, and a colour that falls short moves only
// as far as it must.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { createBuiltinThemes } from '../../../src/themes/builtins';
import { chromePalette, type ChromePalette } from '../../../src/themes/chromePalette';
import { contrastRatio } from '../../../src/themes/color';
import { normalizeTheme } from '../../../src/themes/normalize';
import { REQUIRED_TERMINAL_COLORS, type Theme, UI_COLOR_NAMES } from '../../../src/themes/theme';

const BACKGROUNDS = ['background', 'surface', 'surfaceHover', 'tabActive', 'tabInactive'] as const;
const TINTS = ['accentTint', 'warningTint', 'dangerTint'] as const;

type Pair = [foreground: string, background: string, what: string];

/** Every text colour with every background the stylesheet draws it on. */
function textPairs(c: ChromePalette): Pair[] {
  const pairs: Pair[] = [];
  for (const ground of [...BACKGROUNDS, ...TINTS]) {
    for (const text of ['text', 'textMuted'] as const) pairs.push([c[text], c[ground], `${text} on ${ground}`]);
  }
  for (const ground of BACKGROUNDS) {
    for (const text of ['accentText', 'danger', 'warning', 'success'] as const) pairs.push([c[text], c[ground], `${text} on ${ground}`]);
  }
  pairs.push(['#ffffff', c.accentFill, 'white on accentFill'], ['#ffffff', c.dangerFill, 'white on dangerFill']);
  return pairs;
}

/** Focus rings and the accent's state marks with every background beside them. */
function markPairs(c: ChromePalette): Pair[] {
  return BACKGROUNDS.flatMap((ground): Pair[] => [
    [c.accent, c[ground], `accent beside ${ground}`],
    [c.focus, c[ground], `focus ring beside ${ground}`],
  ]);
}

/** The pairs that fall short, as "what: ratio" texts. */
function shortfalls(theme: Theme): string[] {
  const c = chromePalette(theme.ui);
  const short = (pairs: Pair[], ratio: number) =>
    pairs.filter(([a, b]) => contrastRatio(a, b) < ratio).map(([a, b, what]) => `${what}: ${contrastRatio(a, b).toFixed(2)}`);
  return [...short(textPairs(c), 4.5), ...short(markPairs(c), 3)];
}

const builtins = createBuiltinThemes();
const builtin = (id: string) => builtins.find((theme) => theme.id === id)!;

describe('contrastRatio', () => {
  it.each([
    ['#000000', '#ffffff', 21],
    ['#ffffff', '#000000', 21],
    ['#777777', '#ffffff', 4.48],
    ['#657b83', '#fdf6e3', 4.13],
    ['#abc', '#abc', 1],
  ])('%s against %s is %d:1', (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 2);
  });
});

describe('the chrome palette', () => {
  it.each(builtins.map((theme) => [theme.name, theme] as const))('reads in %s', (_name, theme) => {
    expect(shortfalls(theme)).toEqual([]);
  });

  it('reads in 200 random imported themes', () => {
    const color = fc.oneof(
      fc.stringMatching(/^#[0-9a-f]{6}$/),
      fc.stringMatching(/^#[0-9a-f]{3}$/),
      fc.stringMatching(/^#[0-9a-f]{8}$/),
    );
    const document = fc.record({
      terminal: fc.record(Object.fromEntries(REQUIRED_TERMINAL_COLORS.map((name) => [name, color]))),
      type: fc.constantFrom('dark', 'light', undefined),
      ui: fc.dictionary(fc.constantFrom(...UI_COLOR_NAMES), color, { maxKeys: 4 }),
    });
    fc.assert(
      fc.property(document, (value) => {
        const theme = normalizeTheme(JSON.parse(JSON.stringify(value)), 'user')!;
        expect(shortfalls(theme)).toEqual([]);
      }),
      { numRuns: 200, seed: 40 },
    );
  });

  it('reads on mid-grey backgrounds, where neither black nor white reads on every derived one', () => {
    const grey = normalizeTheme({ terminal: { ...builtin('nord').terminal, background: '#777777', foreground: '#ffffff' } }, 'user')!;
    expect(shortfalls(grey)).toEqual([]);
  });

  it('keeps the colours of a theme that already reads, and its terminal palette always', () => {
    const dark = builtin('tevra-dark');
    const c = chromePalette(dark.ui);
    for (const name of UI_COLOR_NAMES) expect(c[name]).toBe(dark.ui[name]);
    const solarized = builtin('solarized-light');
    const terminal = structuredClone(solarized.terminal);
    chromePalette(solarized.ui);
    expect(solarized.terminal).toEqual(terminal);
  });

  it("moves a colour that falls short only as far as it must: Solarized Light's text", () => {
    const c = chromePalette(builtin('solarized-light').ui);
    expect(c.text).not.toBe(builtin('solarized-light').ui.text);
    const lowest = Math.min(...[...BACKGROUNDS, ...TINTS].map((ground) => contrastRatio(c.text, c[ground])));
    expect(lowest).toBeGreaterThanOrEqual(4.5);
    expect(lowest).toBeLessThan(4.6);
  });
});
