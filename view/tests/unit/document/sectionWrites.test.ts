// The write shape of each settings section: General merges into what `general` holds;
// Appearance, Layout and Terminal rewrite the whole section from the values read with
// defaults (invalid ones dropped, unknown members gone) plus the change; Language replaces.
import { describe, expect, it } from 'vitest';
import type { SettingsDocument } from '../../../src/bridge/types';
import { DEFAULT_APPEARANCE, DEFAULT_LAYOUT, DEFAULT_TERMINAL } from '../../../src/document/readSections';
import {
  writeAppearance,
  writeGeneral,
  writeLanguage,
  writeLayout,
  writeTerminal,
} from '../../../src/document/sectionWrites';

const BEFORE: SettingsDocument = {
  version: 1,
  general: { defaultProfile: 'bash', copyOnSelect: 'yes', hostOwned: { x: 1 } },
  profiles: [],
  appearance: { fontSize: 99, lineHeight: 1.5, extra: true },
  layout: { tabPosition: 'sideways', sidebarWidth: 300, extra: 1 },
  terminal: { scrollback: 5000, renderer: 'canvas', extra: 'x' },
  language: 'pt-BR',
  futureSection: { kept: true },
};

describe('section writes', () => {
  it('General merges the changed fields and keeps every other member as it is', () => {
    const after = writeGeneral({ rightClickPaste: false })(BEFORE);
    expect(after.general).toEqual({ defaultProfile: 'bash', copyOnSelect: 'yes', hostOwned: { x: 1 }, rightClickPaste: false });
    expect(writeGeneral({ copyOnSelect: true })({ language: 'en-US' }).general).toEqual({ copyOnSelect: true });
  });

  it.each([
    ['appearance', writeAppearance({ cursorStyle: 'block' }), { ...DEFAULT_APPEARANCE, lineHeight: 1.5, cursorStyle: 'block' }],
    ['layout', writeLayout({ viewMode: 'grid' }), { ...DEFAULT_LAYOUT, sidebarWidth: 300, viewMode: 'grid' }],
    ['terminal', writeTerminal({ screenReaderMode: true }), { ...DEFAULT_TERMINAL, scrollback: 5000, screenReaderMode: true }],
  ] as const)('%s is rewritten whole: valid values kept, invalid ones at their defaults, then the change', (section, change, expected) => {
    const after = change(BEFORE);
    expect(after[section]).toEqual(expected);
  });

  it('a section absent from the document is written with every default', () => {
    expect(writeLayout({ tabPosition: 'right' })({}).layout).toEqual({ ...DEFAULT_LAYOUT, tabPosition: 'right' });
  });

  it('Language replaces the value', () => {
    expect(writeLanguage('system')(BEFORE).language).toBe('system');
  });

  it('every write leaves the other sections and the input document untouched', () => {
    const copy = structuredClone(BEFORE);
    for (const change of [writeGeneral({}), writeAppearance({}), writeLayout({}), writeTerminal({}), writeLanguage('es-ES')]) {
      const after = change(BEFORE);
      for (const key of ['version', 'profiles', 'futureSection']) expect(after[key]).toBe(BEFORE[key]);
    }
    expect(BEFORE).toEqual(copy);
  });
});
