// Combos from key events (the physical key decides), their normal form, their display
// form and the modifier rule of the shortcut recorder.
import { describe, expect, it } from 'vitest';
import { comboFromEvent, formatCombo, isAllowedCombo, normalizeCombo } from '../../../src/keybindings/combos';

const key = (code: string, mods: Partial<Record<'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey', boolean>> = {}) => ({
  code,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...mods,
});

describe('comboFromEvent', () => {
  it.each([
    ['Equal', '='],
    ['NumpadAdd', '='],
    ['Minus', '-'],
    ['NumpadSubtract', '-'],
    ['Comma', ','],
    ['Period', '.'],
    ['Slash', '/'],
    ['Backquote', '`'],
    ['ArrowUp', 'up'],
    ['ArrowDown', 'down'],
    ['ArrowLeft', 'left'],
    ['ArrowRight', 'right'],
    ['KeyT', 't'],
    ['KeyZ', 'z'],
    ['Digit0', '0'],
    ['Digit7', '7'],
    ['Numpad1', '1'],
    ['Numpad9', '9'],
    ['F11', 'f11'],
    ['PageUp', 'pageup'],
    ['Tab', 'tab'],
    ['Enter', 'enter'],
    ['NumpadEnter', 'numpadenter'],
    ['NumpadDecimal', 'numpaddecimal'],
    ['Space', 'space'],
  ])('names the key %s "%s"', (code, name) => {
    expect(comboFromEvent(key(code))).toBe(name);
  });

  it('puts the held modifiers first, in the fixed order', () => {
    const all = { ctrlKey: true, altKey: true, shiftKey: true, metaKey: true };
    expect(comboFromEvent(key('KeyT', all))).toBe('ctrl+alt+shift+meta+t');
    expect(comboFromEvent(key('Numpad1', { ctrlKey: true }))).toBe('ctrl+1');
    expect(comboFromEvent(key('F5', { ctrlKey: true }))).toBe('ctrl+f5');
  });

  it.each(['ControlLeft', 'ControlRight', 'AltLeft', 'AltRight', 'ShiftLeft', 'ShiftRight', 'MetaLeft', 'MetaRight', 'OSLeft', 'OSRight'])(
    'gives no combo for the lone modifier %s',
    (code) => {
      expect(comboFromEvent(key(code, { ctrlKey: true, shiftKey: true }))).toBeNull();
    },
  );
});

describe('normalizeCombo', () => {
  it.each([
    ['ctrl+shift+t', 'ctrl+shift+t'],
    ['Shift+Ctrl+T', 'ctrl+shift+t'],
    [' ctrl + shift + t ', 'ctrl+shift+t'],
    ['ctrl++t', 'ctrl+t'],
    ['Control+Alt+Delete', 'ctrl+alt+delete'],
    ['win+e', 'meta+e'],
    ['Super+I', 'meta+i'],
    ['CMD+shift+k', 'shift+meta+k'],
    ['meta+shift+alt+ctrl+x', 'ctrl+alt+shift+meta+x'],
    ['ctrl+ctrl+x', 'ctrl+x'],
    ['shift+ctrl', 'ctrl+shift'],
    ['F2', 'f2'],
    ['', ''],
  ])('"%s" → "%s"', (text, combo) => {
    expect(normalizeCombo(text)).toBe(combo);
  });
});

describe('formatCombo', () => {
  it.each([
    ['ctrl+alt+shift+meta+t', 'Ctrl+Alt+Shift+Super+T'],
    ['ctrl+shift+pageup', 'Ctrl+Shift+PageUp'],
    ['ctrl+shift+pagedown', 'Ctrl+Shift+PageDown'],
    ['alt+up', 'Alt+↑'],
    ['alt+down', 'Alt+↓'],
    ['alt+left', 'Alt+←'],
    ['alt+right', 'Alt+→'],
    ['ctrl+enter', 'Ctrl+Enter'],
    ['escape', 'Esc'],
    ['ctrl+space', 'Ctrl+Espaço'],
    ['ctrl+backspace', 'Ctrl+Backspace'],
    ['ctrl+delete', 'Ctrl+Delete'],
    ['shift+insert', 'Shift+Insert'],
    ['ctrl+home', 'Ctrl+Home'],
    ['ctrl+end', 'Ctrl+End'],
    ['ctrl+tab', 'Ctrl+Tab'],
    ['f11', 'F11'],
    ['ctrl+=', 'Ctrl+='],
    ['ctrl+,', 'Ctrl+,'],
    ['ctrl+numpadenter', 'Ctrl+NUMPADENTER'],
    ['ctrl+banana', 'Ctrl+BANANA'],
  ])('"%s" shows as "%s"', (combo, shown) => {
    expect(formatCombo(combo)).toBe(shown);
  });
});

describe('isAllowedCombo', () => {
  it.each([
    ['alt+a', true],
    ['ctrl+alt+a', true],
    ['meta+a', true],
    ['shift+f3', true],
    ['f3', true],
    ['f24', true],
    ['ctrl+shift+t', true],
    ['shift+a', false],
    ['a', false],
    ['f25', false],
    ['f0', false],
    ['ctrl+shift', false],
    ['ctrl', false],
    ['ctrl+', false],
    ['', false],
  ])('"%s" → %s', (combo, allowed) => {
    expect(isAllowedCombo(combo)).toBe(allowed);
  });
});
