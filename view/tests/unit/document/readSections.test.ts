// Lenient reading of the view-owned settings sections: each invalid field takes its
// default on its own, and a section that is not an object reads as all defaults.
import { describe, expect, it } from 'vitest';
import type { SettingsDocument } from '../../../src/bridge/types';
import {
  DEFAULT_APPEARANCE,
  DEFAULT_GENERAL,
  DEFAULT_LAYOUT,
  DEFAULT_TERMINAL,
  readAppearance,
  readGeneral,
  readKeybindings,
  readLayout,
  readTerminal,
  themeIdInUse,
} from '../../../src/document/readSections';

describe('section readers', () => {
  it.each([
    ['layout.sidebarWidth 500', { layout: { sidebarWidth: 500 } }, readLayout, DEFAULT_LAYOUT],
    ['layout.gridColumns 5', { layout: { gridColumns: 5 } }, readLayout, DEFAULT_LAYOUT],
    ['layout.gridColumns "3"', { layout: { gridColumns: '3' } }, readLayout, DEFAULT_LAYOUT],
    ['layout.gridColumns 3', { layout: { gridColumns: 3 } }, readLayout, { ...DEFAULT_LAYOUT, gridColumns: 3 }],
    ['layout bounds', { layout: { sidebarWidth: 140, tabPosition: 'left' } }, readLayout,
      { ...DEFAULT_LAYOUT, sidebarWidth: 140, tabPosition: 'left' }],
    ['terminal.scrollback 1500.5', { terminal: { scrollback: 1500.5 } }, readTerminal, DEFAULT_TERMINAL],
    ['terminal.scrollback "5000"', { terminal: { scrollback: '5000' } }, readTerminal, DEFAULT_TERMINAL],
    ['terminal mixed', { terminal: { scrollback: 100000, renderer: 'canvas', screenReaderMode: true } }, readTerminal,
      { scrollback: 100000, renderer: 'webgl', screenReaderMode: true }],
    ['appearance.fontFamily padded', { appearance: { fontFamily: '  Consolas  ' } }, readAppearance,
      { ...DEFAULT_APPEARANCE, fontFamily: 'Consolas' }],
    ['appearance.fontFamily blank', { appearance: { fontFamily: '   ', fontSize: 33, lineHeight: 2 } }, readAppearance,
      { ...DEFAULT_APPEARANCE, lineHeight: 2 }],
    ['appearance as a list', { appearance: [1, 2] }, readAppearance, DEFAULT_APPEARANCE],
    ['layout as text', { layout: 'grid' }, readLayout, DEFAULT_LAYOUT],
    ['terminal null', { terminal: null }, readTerminal, DEFAULT_TERMINAL],
    ['general view members', { general: { defaultProfile: 'bash', copyOnSelect: 'yes', rightClickPaste: false } },
      readGeneral, { ...DEFAULT_GENERAL, defaultProfile: 'bash', rightClickPaste: false }],
    ['general.shellIntegration false', { general: { shellIntegration: false } } as unknown as SettingsDocument,
      readGeneral, { ...DEFAULT_GENERAL, shellIntegration: false }],
    ['general.shellIntegration "no"', { general: { shellIntegration: 'no' } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['general notifications off, after 2 s', { general: { notifications: false, notifyAfterSeconds: 2 } } as unknown as SettingsDocument,
      readGeneral, { ...DEFAULT_GENERAL, notifications: false, notifyAfterSeconds: 2 }],
    ['general.notifyAfterSeconds 0', { general: { notifyAfterSeconds: 0 } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['general.notifyAfterSeconds 2.5', { general: { notifyAfterSeconds: 2.5 } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['general.notifyAfterSeconds over a day', { general: { notifyAfterSeconds: 86_401 } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['general.notifications "yes"', { general: { notifications: 'yes' } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['general.sessionScrollback 0', { general: { sessionScrollback: 0 } } as unknown as SettingsDocument,
      readGeneral, { ...DEFAULT_GENERAL, sessionScrollback: 0 }],
    ['general.sessionScrollback the most', { general: { sessionScrollback: 100_000 } } as unknown as SettingsDocument,
      readGeneral, { ...DEFAULT_GENERAL, sessionScrollback: 100_000 }],
    ['general.sessionScrollback below none', { general: { sessionScrollback: -1 } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['general.sessionScrollback above the most', { general: { sessionScrollback: 100_001 } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['general.sessionScrollback 2.5', { general: { sessionScrollback: 2.5 } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['general.sessionScrollback "50"', { general: { sessionScrollback: '50' } } as unknown as SettingsDocument,
      readGeneral, DEFAULT_GENERAL],
    ['no document', null, readGeneral, DEFAULT_GENERAL],
  ] as Array<[string, SettingsDocument | null, (d: SettingsDocument | null) => unknown, unknown]>)(
    '%s',
    (_name, document, read, expected) => {
      expect(read(document)).toEqual(expected);
    },
  );

  it('drops members it does not know', () => {
    expect(Object.keys(readLayout({ layout: { extra: 1 } })).sort()).toEqual(
      ['gridColumns', 'sidebarWidth', 'tabPosition', 'viewMode'],
    );
  });

  it.each([
    [{ mode: 'light', light: 'A', dark: 'B' }, 'A'],
    [{ mode: 'system', dark: 'B' }, 'B'],
    [{ mode: 'light', dark: 'B' }, 'tevra-dark'],
    [{ mode: 'sepia', dark: 'B' }, 'B'],
    [{ selected: 'nord', mode: 'light', light: 'A' }, 'nord'],
    [{ selected: '', dark: 'B' }, 'B'],
    [{}, 'tevra-dark'],
    ['nord', 'tevra-dark'],
  ])('theme %j is %s', (theme, expected) => {
    expect(themeIdInUse({ theme })).toBe(expected);
  });

  it.each([
    [{ action: 'x' }, []],
    [[{ action: 'tab.new', keys: 'ctrl+t' }, { action: 'tab.close' }], [{ action: 'tab.new', keys: 'ctrl+t' }]],
    [[{ action: 'tab.new', keys: null, extra: 1 }, 'x', null, { action: 3, keys: 'a' }], [{ action: 'tab.new', keys: null }]],
  ])('keybindings %j read as %j', (keybindings, expected) => {
    expect(readKeybindings({ keybindings })).toEqual(expected);
  });
});
