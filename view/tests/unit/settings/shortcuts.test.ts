// The shortcuts editor's pure parts: the row search, and the batches a change becomes
// applied to the document's override list.
import { describe, expect, it } from 'vitest';
import { applyBatch, takeComboBatch, withBatch } from '../../../src/settings/shortcuts/changeBatch';
import { filterRows } from '../../../src/settings/shortcuts/search';

describe('shortcut search', () => {
  const rows = [
    { label: 'New tab', display: 'Ctrl+Shift+T' },
    { label: 'Find in terminal', display: 'Ctrl+Shift+F' },
    { label: 'Rename tab', display: null },
  ];
  const labels = (query: string) => filterRows(rows, query).map((row) => row.label);

  it.each([
    ['', ['New tab', 'Find in terminal', 'Rename tab']],
    ['   ', ['New tab', 'Find in terminal', 'Rename tab']],
    ['  TAB ', ['New tab', 'Rename tab']],
    ['ctrl+shift+t', ['New tab']],
    ['CTRL+SHIFT+', ['New tab', 'Find in terminal']],
    ['no shortcut', []],
  ])('%j keeps %j', (query, expected) => {
    expect(labels(query)).toEqual(expected);
  });
});

describe('change batches', () => {
  it('a replaced conflict takes the shortcut from the holder first, then gives it', () => {
    expect(takeComboBatch('terminal.find', 'ctrl+shift+t', 'tab.new')).toEqual([
      ['tab.new', null],
      ['terminal.find', 'ctrl+shift+t'],
    ]);
    expect(applyBatch([], takeComboBatch('terminal.find', 'ctrl+shift+t', 'tab.new'))).toEqual([
      { action: 'tab.new', keys: null },
      { action: 'terminal.find', keys: 'ctrl+shift+t' },
    ]);
  });

  it.each([
    ['an own default drops the entry', [{ action: 'tab.new', keys: 'ctrl+alt+n' }], [['tab.new', 'ctrl+shift+t']], []],
    [
      'a later change builds on an earlier one',
      [{ action: 'tab.new', keys: null }],
      [['terminal.find', 'ctrl+alt+f'], ['tab.new', 'ctrl+alt+n']],
      [{ action: 'terminal.find', keys: 'ctrl+alt+f' }, { action: 'tab.new', keys: 'ctrl+alt+n' }],
    ],
    [
      'restoring a default taken by another action leaves that one without a shortcut',
      [{ action: 'terminal.find', keys: 'ctrl+shift+t' }, { action: 'tab.new', keys: 'ctrl+alt+n' }],
      takeComboBatch('tab.new', 'ctrl+shift+t', 'terminal.find'),
      [{ action: 'terminal.find', keys: null }],
    ],
  ] as const)('%s', (_, list, batch, expected) => {
    expect(applyBatch(list, batch)).toEqual(expected);
  });

  it('writes the list read leniently and leaves the rest of the document alone', () => {
    const document = { general: { defaultProfile: 'sh' }, keybindings: [{ action: 'tab.new' }, { action: 'tab.close', keys: null }] };
    expect(withBatch(document, [['tab.rename', 'ctrl+alt+r']])).toEqual({
      general: { defaultProfile: 'sh' },
      keybindings: [
        { action: 'tab.close', keys: null },
        { action: 'tab.rename', keys: 'ctrl+alt+r' },
      ],
    });
  });
});
