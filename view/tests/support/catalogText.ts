// Checks that a rendered view writes no interface text of its own: render it with the
// language set to CATALOG_KEYS_LANGUAGE (i18next's "cimode", where every lookup gives
// its key back) and every visible text and label must then be a catalog key, or one
// of the allowed texts (host texts, names, symbols).
import { expect } from 'vitest';
import { catalogs } from '../../src/i18n/i18n';

export const CATALOG_KEYS_LANGUAGE = 'cimode';

type Tree = { [key: string]: string | Tree };

function keysOf(tree: Tree, prefix = '', out = new Set<string>()): Set<string> {
  for (const [name, value] of Object.entries(tree)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (typeof value === 'string') {
      out.add(key);
      // Plural keys are asked for without their ending.
      out.add(key.replace(/_(one|other)$/, ''));
    } else keysOf(value, key, out);
  }
  return out;
}

export const catalogKeys = keysOf(catalogs['en-US'] as unknown as Tree);

const LABEL_ATTRIBUTES = ['title', 'aria-label', 'placeholder', 'alt'];

/** Every text and label in root that is neither a catalog key nor allowed. */
export function textsOutsideCatalogs(root: Element, allowed: Iterable<string> = []): string[] {
  const ok = new Set(allowed);
  const found: string[] = [];
  const check = (text: string | null) => {
    const value = text?.trim();
    if (value && !catalogKeys.has(value) && !ok.has(value)) found.push(value);
  };
  const walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) check(node.textContent);
  for (const element of root.querySelectorAll('*')) {
    for (const name of LABEL_ATTRIBUTES) if (element.hasAttribute(name)) check(element.getAttribute(name));
  }
  return found;
}

export function expectOnlyCatalogText(root: Element, allowed: Iterable<string> = []): void {
  expect(textsOutsideCatalogs(root, allowed)).toEqual([]);
}
