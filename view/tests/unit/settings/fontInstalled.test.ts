// Telling whether a font is installed from text widths: a family the engine has makes
// the text measure differently behind at least one generic family; a missing one falls
// back and measures the same everywhere; generic names count as installed, and an
// engine that cannot measure gives no answer.
import { describe, expect, it } from 'vitest';
import { firstFamily, fontInstalled, type TextWidth } from '../../../src/settings/fontInstalled';

/** Widths as an engine with these installed families would give them: the first
 * installed family of the list, else the generic family at its end. */
function engine(installed: string[]): TextWidth {
  const widths: Record<string, number> = { monospace: 600, serif: 500, 'sans-serif': 550 };
  return (font) => {
    const families = font.replace(/^\S+ /, '').split(',').map((f) => f.trim().replace(/^"(.*)"$/, '$1'));
    const found = families.find((family) => installed.includes(family));
    return found ? 700 + installed.indexOf(found) : widths[families[families.length - 1]];
  };
}

describe('font installed', () => {
  it.each([
    ['an installed family', 'DejaVu Sans Mono', true],
    ['a missing family', 'Cascadia Code', false],
    ['a quoted installed family', '"DejaVu Sans Mono"', true],
    ['a list whose first family is missing', '"Cascadia Code", "DejaVu Sans Mono", monospace', false],
    ['a list whose first family is installed', 'DejaVu Sans Mono, Consolas', true],
    ['a generic family', 'monospace', true],
    ['an empty name', '  ', true],
  ])('%s', (_name, list, expected) => {
    expect(fontInstalled(list, engine(['DejaVu Sans Mono']))).toBe(expected);
  });

  it('gives no answer where text cannot be measured', () => {
    expect(fontInstalled('Cascadia Code', null)).toBeNull();
  });

  it.each([
    ['"Cascadia Code", Consolas, monospace', 'Cascadia Code'],
    [" 'Fira Code' ", 'Fira Code'],
    ['JetBrains Mono', 'JetBrains Mono'],
  ])('the first family of %s is %s', (list, family) => {
    expect(firstFamily(list)).toBe(family);
  });
});
