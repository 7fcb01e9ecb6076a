// Language choice, plural forms, number grouping and interpolation of the translation
// service as the interface uses it.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTranslation, type Translation } from '../../../src/i18n/i18n';
import { detectSystemLanguage, languageFromTag, resolveLanguage } from '../../../src/i18n/languages';
import { readLanguage } from '../../../src/document/readSections';

let i18n: Translation;

beforeEach(() => {
  i18n = createTranslation();
});
afterEach(() => vi.unstubAllGlobals());

function withLanguage(code: 'pt-BR' | 'en-US' | 'es-ES') {
  i18n.applyLanguage(code);
  return code;
}

describe('system language', () => {
  it.each([
    ['pt-PT', 'pt-BR'],
    ['pt-BR', 'pt-BR'],
    ['PT', 'pt-BR'],
    ['fr-FR', 'en-US'],
    ['en-GB', 'en-US'],
    ['es-MX', 'es-ES'],
    ['es', 'es-ES'],
    ['', 'en-US'],
  ])('%s gives %s', (tag, expected) => {
    expect(languageFromTag(tag)).toBe(expected);
  });

  it('speaks the web view language from the start, before any setting applies', () => {
    vi.stubGlobal('navigator', { language: 'es-MX' });
    expect(createTranslation().t('tabs.new')).toBe('Nueva pestaña');
  });

  it('follows the web view language when the setting is "system"', () => {
    vi.stubGlobal('navigator', { language: 'pt-PT' });
    expect(detectSystemLanguage()).toBe('pt-BR');
    expect(i18n.applyLanguage(readLanguage({ language: 'system' }))).toBe('pt-BR');
    expect(i18n.t('tabs.new')).toBe('Nova aba');
    expect(document.documentElement.lang).toBe('pt-BR');
  });

  it.each([
    ['de-DE', 'system'],
    [42, 'system'],
    [null, 'system'],
    [undefined, 'system'],
    ['es-ES', 'es-ES'],
    ['pt-BR', 'pt-BR'],
  ])('the setting %s reads as %s', (value, expected) => {
    expect(readLanguage({ language: value })).toBe(expected);
  });

  it('resolves "system" to the detected language and a code to itself', () => {
    expect(resolveLanguage('system', 'es-ES')).toBe('es-ES');
    expect(resolveLanguage('pt-BR', 'es-ES')).toBe('pt-BR');
  });
});

describe('lookup', () => {
  it.each([
    ['pt-BR', 10000, '10.000 linhas'],
    ['en-US', 10000, '10,000 lines'],
    ['es-ES', 1000, '1000 líneas'],
    ['pt-BR', 1, '1 linha'],
  ] as const)('scrollback in %s for %i reads %s', (code, count, expected) => {
    withLanguage(code);
    expect(i18n.t('settings.advanced.lines', { count, formatted: i18n.formatNumber(count) })).toBe(expected);
  });

  it.each([
    ['pt-BR', 0, 'Tema importado: a'],
    ['en-US', 0, '0 themes imported: a'],
    ['es-ES', 0, '0 temas importados: a'],
    ['pt-BR', 1, 'Tema importado: a'],
    ['en-US', 2, '2 themes imported: a'],
  ] as const)('in %s a count of %i gives %s', (code, count, expected) => {
    withLanguage(code);
    expect(i18n.t('settings.appearance.imported', { count, names: 'a' })).toBe(expected);
  });

  it('goes on to English for a plural category the catalog lacks', () => {
    withLanguage('es-ES');
    // Spanish puts a million in "many", which the catalogs do not hold.
    expect(i18n.t('settings.appearance.imported', { count: 1000000, names: 'a' })).toBe('1000000 themes imported: a');
  });

  it('inserts values as they are and keeps host texts untranslated', () => {
    withLanguage('en-US');
    const error = 'executável não encontrado: <pwsh> & "x" {{name}} $t(tabs.new)';
    expect(i18n.t('terminal.spawnError', { error })).toBe(`Could not start the shell: ${error}`);
  });

  it('shows the key itself when no catalog has it', () => {
    expect(i18n.t('no.such.key')).toBe('no.such.key');
  });

  it('switches only when the language differs and always sets lang', () => {
    withLanguage('es-ES');
    const changes: string[] = [];
    const onChange = (lng: string) => changes.push(lng);
    i18n.instance.on('languageChanged', onChange);
    document.documentElement.lang = 'x';
    i18n.applyLanguage('es-ES');
    expect(document.documentElement.lang).toBe('es-ES');
    i18n.applyLanguage('pt-BR');
    i18n.instance.off('languageChanged', onChange);
    expect(changes).toEqual(['pt-BR']);
    expect(i18n.t('search.position', { index: 1, count: 3 })).toBe('1 de 3');
  });
});
