// The bytes sent for the keys the widget drops or sends otherwise than xterm, against
// xterm's own bytes (the same keys are pressed into the real app and xterm in the key
// table of tests/e2e), and the keys left to the widget.
import { describe, expect, it } from 'vitest';
import { type KeyLike, xtermKeyBytes } from '../../../src/terminal/xtermKeys';

const key = (code: string, keyText: string, modifiers = ''): KeyLike => ({
  code,
  key: keyText,
  ctrlKey: modifiers.includes('c'),
  altKey: modifiers.includes('a'),
  shiftKey: modifiers.includes('s'),
  metaKey: modifiers.includes('m'),
});

const NORMAL = { applicationKeypad: false };
const APPLICATION = { applicationKeypad: true };

describe('keys sent as xterm sends them', () => {
  it.each([
    ['Ctrl+/', key('Slash', '/', 'c'), NORMAL, '\x1f'],
    ['Ctrl+?', key('Slash', '?', 'cs'), NORMAL, '\x7f'],
    ['Ctrl+Alt+/', key('Slash', '/', 'ca'), NORMAL, '\x1b\x1f'],
    ['Ctrl+`', key('Backquote', '`', 'c'), NORMAL, '\x00'],
    ['Ctrl+~', key('Backquote', '~', 'cs'), NORMAL, '\x1e'],
    ['Ctrl+Alt+`', key('Backquote', '`', 'ca'), NORMAL, '\x1b\x00'],
    ['Ctrl+;', key('Semicolon', ';', 'c'), NORMAL, ';'],
    ["Ctrl+'", key('Quote', "'", 'c'), NORMAL, "'"],
    ['Ctrl+{', key('BracketLeft', '{', 'cs'), NORMAL, '\x1b'],
    ['Ctrl+_', key('Minus', '_', 'cs'), NORMAL, '\x1f'],
    ['Ctrl+Shift+A', key('KeyA', 'A', 'cs'), NORMAL, '\x01'],
    ['Ctrl+Alt+X', key('KeyX', 'x', 'ca'), NORMAL, '\x1b\x18'],
    ['Ctrl+Shift+Space', key('Space', ' ', 'cs'), NORMAL, '\x00'],
    ['Ctrl+3', key('Digit3', '3', 'c'), NORMAL, '\x1b'],
    ['Ctrl+8', key('Digit8', '8', 'c'), NORMAL, '\x7f'],
    ['Menu', key('ContextMenu', 'ContextMenu'), NORMAL, '\x1b[29~'],
    ['Shift+Menu', key('ContextMenu', 'ContextMenu', 's'), NORMAL, '\x1b[29;2~'],
    ['Ctrl+Menu', key('ContextMenu', 'ContextMenu', 'c'), NORMAL, '\x1b[29;5~'],
    ['keypad Enter, application keypad', key('NumpadEnter', 'Enter'), APPLICATION, '\x1bOM'],
    ['keypad +, application keypad', key('NumpadAdd', '+'), APPLICATION, '\x1bOk'],
    ['keypad -, application keypad', key('NumpadSubtract', '-'), APPLICATION, '\x1bOm'],
    ['keypad *, application keypad', key('NumpadMultiply', '*'), APPLICATION, '\x1bOj'],
    ['keypad /, application keypad', key('NumpadDivide', '/'), APPLICATION, '\x1bOo'],
  ])('%s', (_name, event, modes, bytes) => {
    expect(xtermKeyBytes(event, modes)).toBe(bytes);
  });

  it.each([
    ['a plain letter', key('KeyA', 'a'), NORMAL],
    ['Alt+a', key('KeyA', 'a', 'a'), NORMAL],
    ['keypad Enter, normal keypad', key('NumpadEnter', 'Enter'), NORMAL],
    ['keypad + with Ctrl, application keypad', key('NumpadAdd', '+', 'c'), APPLICATION],
    ['Enter, application keypad', key('Enter', 'Enter'), APPLICATION],
    ['Ctrl+Up', key('ArrowUp', 'ArrowUp', 'c'), NORMAL],
    ['Ctrl+F5', key('F5', 'F5', 'c'), NORMAL],
    ['Ctrl with a letter of another layout', key('KeyC', 'с', 'c'), NORMAL],
    ['the Win key with Ctrl+/', key('Slash', '/', 'cm'), NORMAL],
  ])('leaves %s to the widget', (_name, event, modes) => {
    expect(xtermKeyBytes(event, modes)).toBeNull();
  });
});
