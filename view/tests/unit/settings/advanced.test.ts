// The Advanced section's rules: the scrollback options run from the lower bound to the
// upper one and read with the interface language's digit grouping; a change rewrites
// `terminal` whole from its values read with defaults and leaves the rest as received.
import { describe, expect, it } from 'vitest';
import { createTranslation } from '../../../src/i18n/i18n';
import type { LanguageCode } from '../../../src/i18n/languages';
import { scrollbackLabel } from '../../../src/settings/advanced/scrollbackLabel';
import { SCROLLBACK_OPTIONS } from '../../../src/settings/optionLists';
import { SCROLLBACK_RANGE } from '../../../src/document/readSections';
import { writeTerminal } from '../../../src/document/sectionWrites';

describe('scrollback options', () => {
  it('run upwards from the lower bound to the upper one', () => {
    expect(SCROLLBACK_OPTIONS[0]).toBe(SCROLLBACK_RANGE.min);
    expect(SCROLLBACK_OPTIONS.at(-1)).toBe(SCROLLBACK_RANGE.max);
    expect([...SCROLLBACK_OPTIONS].sort((a, b) => a - b)).toEqual([...SCROLLBACK_OPTIONS]);
  });

  it.each<[LanguageCode, string[]]>([
    ['en-US', ['1,000 lines', '5,000 lines', '10,000 lines', '20,000 lines', '50,000 lines', '100,000 lines']],
    ['pt-BR', ['1.000 linhas', '5.000 linhas', '10.000 linhas', '20.000 linhas', '50.000 linhas', '100.000 linhas']],
    // Spanish leaves four-digit numbers ungrouped.
    ['es-ES', ['1000 líneas', '5000 líneas', '10.000 líneas', '20.000 líneas', '50.000 líneas', '100.000 líneas']],
  ])('read in %s as %j', (language, labels) => {
    const i18n = createTranslation();
    i18n.applyLanguage(language);
    expect(SCROLLBACK_OPTIONS.map((count) => scrollbackLabel(count, i18n))).toEqual(labels);
  });

  it('follow a language switch made after they were first read', () => {
    const i18n = createTranslation();
    i18n.applyLanguage('en-US');
    expect(scrollbackLabel(10000, i18n)).toBe('10,000 lines');
    i18n.applyLanguage('pt-BR');
    expect(scrollbackLabel(10000, i18n)).toBe('10.000 linhas');
  });
});

describe('writing terminal', () => {
  it('rewrites the section from its repaired values with the change, other sections as received', () => {
    const general = { defaultProfile: 'sh', confirmCloseRunning: true, extra: { b: 1 } };
    const layout = { tabPosition: 'sideways', unknown: 1 };
    const document = {
      version: 1,
      general,
      layout,
      terminal: { scrollback: 1500.5, renderer: 'dom', screenReaderMode: 'yes', legacy: true },
      other: [1, 2],
    };
    const written = writeTerminal({ scrollback: 50000 })(document);
    expect(written).toEqual({
      version: 1,
      general,
      layout,
      terminal: { scrollback: 50000, renderer: 'dom', screenReaderMode: false },
      other: [1, 2],
    });
    expect(written.general).toBe(general);
    expect(written.layout).toBe(layout);
    expect(document.terminal.legacy).toBe(true);
  });

  it.each([
    ['absent', undefined],
    ['null', null],
    ['not an object', 'fast'],
  ])('writes every default with the change when the section is %s', (_name, terminal) => {
    expect(writeTerminal({ screenReaderMode: true })({ terminal }).terminal).toEqual({
      scrollback: 10000,
      renderer: 'webgl',
      screenReaderMode: true,
    });
  });
});
