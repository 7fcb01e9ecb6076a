// Bindings that give way to a full-screen program: plain F keys, the defaults and the
// user's own, go to the terminal while it shows its alternate screen; modified combos
// and other keys keep their actions there; at the shell prompt every binding holds. The
// global key handler follows the same rule for the terminal the key goes to.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { boundAction, createBindingsStore } from '../../../src/keybindings/bindingsStore';
import { installKeyHandler } from '../../../src/keybindings/keyHandler';
import { createSuperKey } from '../../../src/keybindings/superKey';
import { yieldsToProgram } from '../../../src/keybindings/programKeys';
import { createUiStore } from '../../../src/stores/ui';

const key = (code: string, modifiers: { ctrl?: boolean; alt?: boolean; shift?: boolean; meta?: boolean } = {}) => ({
  code,
  ctrlKey: modifiers.ctrl ?? false,
  altKey: modifiers.alt ?? false,
  shiftKey: modifiers.shift ?? false,
  metaKey: modifiers.meta ?? false,
});

describe('keys of a full-screen program', () => {
  it.each([
    ['f2', true],
    ['f11', true],
    ['f24', true],
    ['shift+f2', false],
    ['ctrl+f11', false],
    ['alt+f3', false],
    ['f25', false],
    ['ctrl+shift+t', false],
    ['escape', false],
  ])('%s yields: %s', (combo, yields) => {
    expect(yieldsToProgram(combo)).toBe(yields);
  });

  it.each([
    { name: 'F2 renames at the prompt', event: key('F2'), fullScreen: false, action: 'tab.rename' },
    { name: 'F2 goes to the program', event: key('F2'), fullScreen: true, action: null },
    { name: 'F11 goes to the program', event: key('F11'), fullScreen: true, action: null },
    { name: 'a plain F key the user bound goes to the program', event: key('F7'), fullScreen: true, action: null },
    { name: 'the user\'s plain F key works at the prompt', event: key('F7'), fullScreen: false, action: 'terminal.find' },
    { name: 'Shift+F8, the user\'s, works in the program', event: key('F8', { shift: true }), fullScreen: true, action: 'terminal.clear' },
    { name: 'Ctrl+Shift+T works in the program', event: key('KeyT', { ctrl: true, shift: true }), fullScreen: true, action: 'tab.new' },
    { name: 'Ctrl+Tab works in the program', event: key('Tab', { ctrl: true }), fullScreen: true, action: 'tab.next' },
  ])('$name', ({ event, fullScreen, action }) => {
    const store = createBindingsStore();
    store.getState().setOverrides([
      { action: 'terminal.find', keys: 'f7' },
      { action: 'terminal.clear', keys: 'shift+f8' },
    ]);
    expect(boundAction(store, event, fullScreen)).toBe(action);
  });
});

describe('global key handler and a full-screen program', () => {
  let remove: (() => void) | null = null;
  afterEach(() => {
    remove?.();
    remove = null;
    document.body.replaceChildren();
  });

  it('leaves a plain F key to the terminal that shows a full-screen program, and runs it elsewhere', () => {
    const runAction = vi.fn();
    const program = document.body.appendChild(document.createElement('textarea'));
    const prompt = document.body.appendChild(document.createElement('textarea'));
    remove = installKeyHandler(window, {
      bindings: createBindingsStore(),
      ui: createUiStore(),
      runAction,
      superKey: createSuperKey(),
      fullScreenProgram: (event) => event.target === program,
    });
    const press = (target: HTMLElement, code: string, shiftKey = false) => {
      const event = new KeyboardEvent('keydown', { code, shiftKey, bubbles: true, cancelable: true });
      target.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(press(program, 'F2')).toBe(false);
    expect(press(program, 'F11')).toBe(false);
    expect(runAction).not.toHaveBeenCalled();
    expect(press(prompt, 'F2')).toBe(true);
    expect(runAction.mock.calls).toEqual([['tab.rename']]);
  });
});
