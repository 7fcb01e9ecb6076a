// Keys through a menu's entries: Down and Up wrap and skip disabled entries, Home and
// End take the first and last enabled one, a letter cycles through the entries that
// start with it, and other keys leave the focus where it is.
import { describe, expect, it } from 'vitest';
import { menuTarget } from '../../../src/ui/menuKeys';

// The tab menu's entries (separators are not entries), "Close other tabs" disabled.
const MENU = [
  { label: 'Rename', disabled: false },
  { label: 'Restart', disabled: false },
  { label: 'Close', disabled: false },
  { label: 'Close other tabs', disabled: true },
  { label: 'Close tabs to the right', disabled: false },
];

describe('menu keys', () => {
  it.each([
    ['Down steps on', 0, 'ArrowDown', 1],
    ['Down skips a disabled entry', 2, 'ArrowDown', 4],
    ['Down wraps from the last to the first', 4, 'ArrowDown', 0],
    ['Up wraps from the first to the last', 0, 'ArrowUp', 4],
    ['Up skips a disabled entry', 4, 'ArrowUp', 2],
    ['Up with nothing focused takes the last', -1, 'ArrowUp', 4],
    ['Down with nothing focused takes the first', -1, 'ArrowDown', 0],
    ['Home takes the first', 3, 'Home', 0],
    ['End takes the last', 1, 'End', 4],
    ['a letter takes the next entry starting with it', 0, 'r', 1],
    ['a letter wraps and ignores case', 1, 'R', 0],
    ['a letter cycles and skips a disabled entry', 2, 'c', 4],
    ['a letter no entry starts with changes nothing', 0, 'x', null],
    ['Space is left to the focused entry', 0, ' ', null],
    ['a named key is not a letter', 0, 'Tab', null],
  ])('%s', (_name, current, key, expected) => {
    expect(menuTarget(MENU, current, key)).toBe(expected);
  });

  it('finds nothing in a menu whose entries are all disabled', () => {
    const off = MENU.map((entry) => ({ ...entry, disabled: true }));
    expect(['ArrowDown', 'ArrowUp', 'Home', 'End', 'r'].map((key) => menuTarget(off, -1, key))).toEqual([null, null, null, null, null]);
  });

  it('goes by the first letter of labels in any script', () => {
    const entries = [{ label: 'Éditer', disabled: false }, { label: 'Fermer', disabled: false }];
    expect(menuTarget(entries, 1, 'é')).toBe(0);
  });
});
