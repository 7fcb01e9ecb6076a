// The catalogs hold the same keys with the same placeholders, in the groups and
// sizes the interface relies on.
import { describe, expect, it } from 'vitest';
import { catalogs } from '../../../src/i18n/i18n';

type Tree = { [key: string]: string | Tree };

function leaves(tree: Tree, prefix = ''): Map<string, string> {
  const out = new Map<string, string>();
  for (const [name, value] of Object.entries(tree)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (typeof value === 'string') out.set(key, value);
    else for (const [k, v] of leaves(value, key)) out.set(k, v);
  }
  return out;
}

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{\{\s*([^}\s]+)\s*\}\}/g)].map((m) => m[1]).sort();
}

const english = leaves(catalogs['en-US'] as unknown as Tree);

describe('catalogs', () => {
  it('has 269 keys in the expected groups', () => {
    expect(english.size).toBe(269);
    const groupSize = (prefix: string) => [...english.keys()].filter((k) => k.startsWith(`${prefix}.`)).length;
    const groups: Array<[string, number]> = [
      ['tabs', 16], ['terminal', 6], ['attention', 4], ['notifications', 3], ['closeConfirm', 6], ['settings', 177], ['actions', 29],
      ['window', 5], ['search', 10], ['paste', 5], ['layout', 8],
      ['settings.nav', 8], ['settings.general', 31], ['settings.shells', 22], ['settings.profile', 22],
      ['settings.icons', 5], ['settings.appearance', 25], ['settings.language', 3],
      ['settings.keybindings', 21], ['settings.advanced', 14], ['settings.about', 5], ['settings.layout', 14],
      ['actions.tab', 12], ['actions.terminal', 10], ['actions.app', 7],
    ];
    for (const [prefix, size] of groups) expect([prefix, groupSize(prefix)]).toEqual([prefix, size]);
  });

  it.each(['pt-BR', 'es-ES'] as const)('%s has exactly the English keys and placeholders', (code) => {
    const other = leaves(catalogs[code] as unknown as Tree);
    expect([...other.keys()].sort()).toEqual([...english.keys()].sort());
    for (const [key, text] of english) {
      expect([key, placeholders(other.get(key)!)]).toEqual([key, placeholders(text)]);
      expect([key, other.get(key)!.trim().length > 0]).toEqual([key, true]);
    }
  });

  it('has both plural leaves for every plural key', () => {
    for (const key of ['paste.message', 'settings.appearance.imported', 'settings.advanced.lines', 'settings.layout.gridPreview']) {
      expect(english.has(`${key}_one`) && english.has(`${key}_other`)).toBe(true);
      expect(english.has(key)).toBe(false);
    }
    const pluralLeaves = [...english.keys()].filter((k) => /_(one|other)$/.test(k));
    expect(pluralLeaves).toHaveLength(8);
  });
});
