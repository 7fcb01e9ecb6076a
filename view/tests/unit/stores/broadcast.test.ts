// Broadcast input rules: what joins and leaves the set, when input is shared, and where a
// key typed into a cell goes.
import { describe, expect, it } from 'vitest';
import { createBroadcastStore, isReceiving, isSharedInput, sharedWith } from '../../../src/stores/broadcast';

describe('broadcast set', () => {
  it('joins and leaves by the toggle, leaves when a tab closes, and clears all at once', () => {
    const store = createBroadcastStore();
    const { toggle, leave, clear } = store.getState();
    for (const id of ['a', 'b', 'c']) toggle(id);
    toggle('b');
    expect(store.getState().members).toEqual(['a', 'c']);
    leave('c');
    leave('unknown');
    expect(store.getState().members).toEqual(['a']);
    toggle('d');
    clear();
    expect(store.getState().members).toEqual([]);
  });

  it('notifies only on a change', () => {
    const store = createBroadcastStore();
    let notified = 0;
    store.subscribe(() => (notified += 1));
    store.getState().leave('a');
    store.getState().clear();
    store.getState().toggle('a');
    store.getState().clear();
    expect(notified).toBe(2);
  });

  it.each([
    ['no cell on', [], 'a', [], false],
    ['one cell on: it is not marked and keeps its input', ['a'], 'a', [], false],
    ['two on: a marked cell shares with the other', ['a', 'b'], 'a', ['b'], true],
    ['three on: each marked cell shares with the two others', ['a', 'b', 'c'], 'b', ['a', 'c'], true],
    ['a cell that is off keeps its input to itself', ['a', 'b', 'c'], 'd', [], false],
  ])('%s', (_name, members, from, others, marked) => {
    expect(sharedWith(members, from)).toEqual(others);
    expect(isReceiving(members, from)).toBe(marked);
  });

  it.each([
    ['a typed line', 'echo B > /tmp/b$N\r', true],
    ['a control key', '\x03', true],
    ['an arrow key', '\x1b[A', true],
    ['a bracketed paste', '\x1b[200~two\nlines\x1b[201~', true],
    ['an SGR mouse press', '\x1b[<0;12;3M', false],
    ['an SGR mouse release', '\x1b[<0;12;3m', false],
    ['an urxvt mouse report', '\x1b[32;12;3M', false],
    ['focus in', '\x1b[I', false],
    ['focus out', '\x1b[O', false],
    ['a cursor position answer', '\x1b[24;80R', false],
    ['a device attributes answer', '\x1b[?1;2c', false],
    ['a secondary device attributes answer', '\x1b[>0;276;0c', false],
    ['a status answer', '\x1b[0n', false],
    ['a mode answer', '\x1b[?2004;1$y', false],
    ['a window size answer', '\x1b[8;24;80t', false],
    ['a colour answer', '\x1b]11;rgb:0000/0000/0000\x1b\\', false],
    ['a settings answer', '\x1bP1$r0m\x1b\\', false],
    ['a typed Escape', '\x1b', true],
    ['Alt+c', '\x1bc', true],
  ])('%s is shared: %s', (_name, data, shared) => {
    expect(isSharedInput(data)).toBe(shared);
  });
});
