// The action list, effective bindings from an override list, override editing,
// conflicts and the shortcut labels.
import { describe, expect, it } from 'vitest';
import { ACTION_IDS, DEFAULT_BINDINGS, actionLabel } from '../../../src/keybindings/actions';
import { createBindingsStore, effectiveBindings, isBoundEvent } from '../../../src/keybindings/bindingsStore';
import { findConflict, withOverride } from '../../../src/keybindings/overrides';
import { shortcutLabel, withShortcut } from '../../../src/keybindings/shortcutLabel';
import { createTranslation } from '../../../src/i18n/i18n';

const { t } = createTranslation();

describe('action list', () => {
  it('holds 44 actions in canonical order, each with one default combo', () => {
    expect(ACTION_IDS).toHaveLength(44);
    expect(ACTION_IDS.slice(0, 6)).toEqual(['tab.new', 'tab.close', 'tab.rename', 'tab.next', 'tab.prev', 'tab.goTo.1']);
    expect(ACTION_IDS.slice(-7)).toEqual([
      'app.settings',
      'app.toggleGrid',
      'app.toggleFullscreen',
      'app.focusNext',
      'app.focusPrevious',
      'app.focusNextAnywhere',
      'app.focusPreviousAnywhere',
    ]);
    expect(ACTION_IDS.slice(-4).map((id) => DEFAULT_BINDINGS.get(id))).toEqual(['f6', 'shift+f6', 'ctrl+f6', 'ctrl+shift+f6']);
    expect(DEFAULT_BINDINGS.get('tab.goTo.8')).toBe('ctrl+8');
    expect(DEFAULT_BINDINGS.get('tab.newWithProfile.9')).toBe('ctrl+shift+9');
    expect(new Set(DEFAULT_BINDINGS.values()).size).toBe(44);
  });

  it.each([
    ['tab.new', 'New tab'],
    ['tab.goTo.3', 'Go to tab 3'],
    ['tab.newWithProfile.7', 'New tab with profile 7'],
    ['app.toggleGrid', 'Toggle grid / tabs'],
  ])('labels %s "%s"', (id, label) => {
    expect(actionLabel(id, t)).toBe(label);
  });

  it('has a catalog label for every action', () => {
    for (const id of ACTION_IDS) expect(actionLabel(id, t)).not.toMatch(/^actions\./);
  });
});

describe('effective bindings', () => {
  it.each([
    ['no overrides', [], { 'tab.new': 'ctrl+shift+t', 'tab.rename': 'f2' }],
    ['a null key removes the shortcut', [{ action: 'tab.new', keys: null }], { 'tab.new': null }],
    ['keys are normalised', [{ action: 'tab.new', keys: 'T+Shift+CTRL' }], { 'tab.new': 'ctrl+shift+t' }],
    [
      'a later entry for the same action wins',
      [
        { action: 'tab.rename', keys: 'f3' },
        { action: 'tab.rename', keys: null },
        { action: 'tab.rename', keys: 'alt+r' },
      ],
      { 'tab.rename': 'alt+r' },
    ],
    ['unknown ids are ignored', [{ action: 'tab.explode', keys: 'ctrl+e' }], { 'tab.new': 'ctrl+shift+t' }],
  ])('%s', (_name, list, expected) => {
    const bindings = effectiveBindings(list);
    expect([...bindings.keys()]).toEqual(ACTION_IDS);
    for (const [id, combo] of Object.entries(expected)) expect(bindings.get(id)).toBe(combo);
  });

  it('lets the earlier action own a combo two actions share', () => {
    const store = createBindingsStore();
    store.getState().setOverrides([
      { action: 'app.settings', keys: 'ctrl+shift+t' },
      { action: 'tab.close', keys: 'ctrl+shift+t' },
    ]);
    const { byCombo } = store.getState();
    expect(byCombo.get('ctrl+shift+t')).toBe('tab.new');
    expect(byCombo.has('ctrl+shift+w')).toBe(false);
    expect(byCombo.has('ctrl+,')).toBe(false);
    // The whole list is replaced: without tab.new the next owner in order takes the combo.
    store.getState().setOverrides([
      { action: 'app.settings', keys: 'ctrl+shift+t' },
      { action: 'tab.close', keys: 'ctrl+shift+t' },
      { action: 'tab.new', keys: null },
    ]);
    expect(store.getState().byCombo.get('ctrl+shift+t')).toBe('tab.close');
    expect(store.getState().byCombo.size).toBe(ACTION_IDS.length - 2);
  });

  it('tells a bound event from an unbound one', () => {
    const store = createBindingsStore();
    const event = (code: string, ctrlKey: boolean, shiftKey = false) => ({
      code,
      ctrlKey,
      shiftKey,
      altKey: false,
      metaKey: false,
    });
    expect(isBoundEvent(store, event('KeyT', true, true))).toBe(true);
    expect(isBoundEvent(store, event('Numpad1', true))).toBe(true);
    expect(isBoundEvent(store, event('KeyR', true))).toBe(false);
    expect(isBoundEvent(store, event('ControlLeft', true))).toBe(false);
  });
});

describe('withOverride', () => {
  it.each([
    ['appends a change', [], 'tab.new', 'Alt+N', [{ action: 'tab.new', keys: 'alt+n' }]],
    ['records no shortcut as null', [], 'tab.rename', null, [{ action: 'tab.rename', keys: null }]],
    [
      'replaces the earlier entries of the action',
      [
        { action: 'tab.new', keys: 'alt+n' },
        { action: 'tab.close', keys: 'alt+w' },
        { action: 'tab.new', keys: null },
      ],
      'tab.new',
      'alt+m',
      [
        { action: 'tab.close', keys: 'alt+w' },
        { action: 'tab.new', keys: 'alt+m' },
      ],
    ],
    [
      'removes the entry when back to the default',
      [
        { action: 'tab.new', keys: 'alt+n' },
        { action: 'tab.close', keys: 'alt+w' },
      ],
      'tab.new',
      'shift+CTRL+t',
      [{ action: 'tab.close', keys: 'alt+w' }],
    ],
  ])('%s', (_name, list, action, keys, expected) => {
    expect(withOverride(list, action, keys)).toEqual(expected);
  });
});

describe('findConflict', () => {
  const bindings = effectiveBindings([{ action: 'app.settings', keys: 'ctrl+shift+w' }]);
  it.each([
    ['the first other owner, in canonical order', 'terminal.copy', 'ctrl+shift+w', 'tab.close'],
    ['never the action itself', 'tab.close', 'ctrl+shift+w', 'app.settings'],
    ['nothing for a free combo', 'tab.new', 'alt+q', null],
  ])('%s', (_name, action, combo, conflict) => {
    expect(findConflict(bindings, action, combo)).toBe(conflict);
  });
});

describe('shortcut labels', () => {
  it('shows the current binding, or nothing without one', () => {
    const store = createBindingsStore();
    expect(shortcutLabel(store, 'tab.moveLeft')).toBe('Ctrl+Shift+PageUp');
    store.getState().setOverrides([{ action: 'tab.moveLeft', keys: null }]);
    expect(shortcutLabel(store, 'tab.moveLeft')).toBeUndefined();
    expect(shortcutLabel(store, 'no.such')).toBeUndefined();
  });

  it.each([
    ['New tab', 'Ctrl+Shift+T', 'New tab (Ctrl+Shift+T)'],
    ['New tab', undefined, 'New tab'],
  ])('tooltip of "%s" with %s', (label, shortcut, tooltip) => {
    expect(withShortcut(label, shortcut)).toBe(tooltip);
  });
});
