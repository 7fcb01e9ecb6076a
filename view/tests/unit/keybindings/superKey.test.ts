// The Super key followed from its own presses and releases: the keys pressed while it is
// held read as "meta" combos, whichever Super key it is, until it is released or the window
// loses the focus.
import { afterEach, describe, expect, it } from 'vitest';
import { comboFromEvent } from '../../../src/keybindings/combos';
import { createSuperKey } from '../../../src/keybindings/superKey';

const press = (type: 'keydown' | 'keyup', code: string, init: KeyboardEventInit = {}) =>
  window.dispatchEvent(new KeyboardEvent(type, { code, ...init }));
const keyI = (init: KeyboardEventInit = {}) => new KeyboardEvent('keydown', { code: 'KeyI', ...init });

describe('the Super key', () => {
  const superKey = createSuperKey();
  let remove = superKey.install(window);
  afterEach(() => {
    remove();
    remove = superKey.install(window);
  });

  it.each(['OSLeft', 'OSRight', 'MetaLeft'])('held as %s, makes Super+I "meta+i" until released', (code) => {
    expect(comboFromEvent(superKey.withSuper(keyI()))).toBe('i');
    press('keydown', code);
    expect(comboFromEvent(superKey.withSuper(keyI({ ctrlKey: true })))).toBe('ctrl+meta+i');
    press('keyup', code);
    expect(comboFromEvent(superKey.withSuper(keyI()))).toBe('i');
  });

  it('stays held while the other Super key is still down, and is forgotten when the window loses the focus', () => {
    press('keydown', 'OSLeft');
    press('keydown', 'OSRight');
    press('keyup', 'OSLeft');
    expect(comboFromEvent(superKey.withSuper(keyI()))).toBe('meta+i');
    window.dispatchEvent(new FocusEvent('blur'));
    expect(comboFromEvent(superKey.withSuper(keyI()))).toBe('i');
  });

  it('leaves an event that reports the key itself as it is, and follows nothing once removed', () => {
    expect(comboFromEvent(superKey.withSuper(keyI({ metaKey: true })))).toBe('meta+i');
    remove();
    press('keydown', 'OSLeft');
    expect(comboFromEvent(superKey.withSuper(keyI()))).toBe('i');
  });
});
