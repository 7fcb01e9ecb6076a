// The theme model: colour arithmetic, slugs, normalisation of each file shape, the
// derived interface palette with its worked examples, the built-ins and the choice of
// the current theme.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { slugify } from '../../../src/text/slugify';
import { createBuiltinThemes, BUILTIN_THEME_DEFINITIONS } from '../../../src/themes/builtins';
import { isColor, isDarkColor, luminance, mixColors, parseColor } from '../../../src/themes/color';
import { normalizeTheme, themesFromDocument } from '../../../src/themes/normalize';
import { TERMINAL_COLOR_NAMES, UI_COLOR_NAMES, uiColorProperty } from '../../../src/themes/theme';
import { themeForSettings, withSelectedTheme } from '../../../src/themes/themeSetting';
import { windowsTerminalScheme } from '../../support/themeFixtures';

const builtins = createBuiltinThemes();
const builtin = (id: string) => builtins.find((t) => t.id === id)!;

describe('colour arithmetic', () => {
  it.each([
    ['#abc', true],
    ['#ABCDEF', true],
    ['#5b8cff55', true],
    ['#abcd', false],
    ['#abcde', false],
    ['abc', false],
    ['#ggg', false],
    ['#abcdef0', false],
    [' #abc', false],
    [0xabc, false],
    [null, false],
  ])('%j is a colour: %s', (value, valid) => {
    expect(isColor(value)).toBe(valid);
  });

  it('reads three digits doubled and ignores alpha', () => {
    expect(parseColor('#abc')).toEqual({ r: 0xaa, g: 0xbb, b: 0xcc });
    expect(parseColor('#5B8CFF55')).toEqual({ r: 0x5b, g: 0x8c, b: 0xff });
    expect(mixColors('#abc', '#aabbcc', 0.5)).toBe('#aabbcc');
  });

  it.each([
    ['#000000', '#ffffff', 0, '#000000'],
    ['#000000', '#ffffff', 1, '#ffffff'],
    // 127.5 rounds up.
    ['#000000', '#ffffff', 0.5, '#808080'],
    ['#000000', '#030303', 0.5, '#020202'],
    ['#16181d', '#61afef', 0.35, '#304d67'],
    ['#ff0000', '#000000', 2, '#000000'],
    ['#000000', '#ff0000', 2, '#ff0000'],
  ])('mixes %s with %s at %s as %s', (a, b, t, mixed) => {
    expect(mixColors(a, b, t)).toBe(mixed);
  });

  it('tells dark from light by luminance, at the edge of 0.2', () => {
    expect(luminance('#ffffff')).toBeCloseTo(1, 10);
    expect(luminance('#000')).toBe(0);
    expect(luminance('#808080')).toBeCloseTo(0.216, 3);
    expect(luminance('#777777')).toBeCloseTo(0.184, 3);
    expect(isDarkColor('#808080')).toBe(false);
    expect(isDarkColor('#777777')).toBe(true);
  });
});

describe('slugify', () => {
  it.each([
    ['Solarized Escuro (cópia)', 'solarized-escuro-copia'],
    ['  Árvore   Ñandú!! ', 'arvore-nandu'],
    ['Dracula', 'dracula'],
    ['One_Half--Dark', 'one-half-dark'],
    ['★☆✦', ''],
    ['日本', ''],
  ])('%j → %j', (text, slug) => {
    expect(slugify(text)).toBe(slug);
  });
});

describe('the derived interface palette', () => {
  it('gives the worked examples of Tevra Dark and Tevra Light', () => {
    expect(builtin('tevra-dark').ui).toEqual({
      tabActive: '#16181d',
      tabInactive: '#111317',
      background: '#111317',
      surface: '#222429',
      surfaceHover: '#2d2f33',
      border: '#393b3f',
      text: '#e6e6e6',
      textMuted: '#97989a',
      accent: '#5b8cff',
    });
    expect(builtin('tevra-light').ui).toEqual({
      tabActive: '#fbfbfc',
      tabInactive: '#eef0f3',
      background: '#eef0f3',
      surface: '#ffffff',
      surfaceHover: '#e3e4e5',
      border: '#d6d7d9',
      text: '#24292f',
      textMuted: '#76797d',
      accent: '#3b6fe0',
    });
  });

  it('names the stylesheet properties from the palette names', () => {
    expect(UI_COLOR_NAMES.map(uiColorProperty)).toEqual([
      '--color-background',
      '--color-surface',
      '--color-surface-hover',
      '--color-border',
      '--color-text',
      '--color-text-muted',
      '--color-accent',
      '--color-tab-active',
      '--color-tab-inactive',
    ]);
  });

  it('derives only the invalid entries of `ui`, and takes the accent from blue otherwise', () => {
    const theme = normalizeTheme({ ...windowsTerminalScheme('X'), ui: { accent: '#12345', text: '#fff', tabActive: 7, nope: '#000' } }, 'user')!;
    expect(theme.ui.accent).toBe('#3465a4');
    expect(theme.ui.text).toBe('#fff');
    expect(theme.ui.tabActive).toBe('#101820');
    expect(Object.keys(theme.ui).sort()).toEqual([...UI_COLOR_NAMES].sort());
  });
});

describe('normalizeTheme', () => {
  it('reads a Windows Terminal scheme with its purple names; the same names under `terminal` are ignored', () => {
    const flat = normalizeTheme(windowsTerminalScheme('Campbell'), 'user')!;
    expect(flat.terminal).toMatchObject({ magenta: '#75507b', brightMagenta: '#ad7fa8', cursor: '#ffcc00' });
    expect(flat.terminal).not.toHaveProperty('purple');

    const { magenta, brightMagenta, ...withoutMagentas } = {
      ...windowsTerminalScheme('Nested'),
      magenta: '#111111',
      brightMagenta: '#222222',
    };
    expect(normalizeTheme({ name: 'Nested', terminal: withoutMagentas }, 'user')).toBeNull();
    const nested = normalizeTheme({ name: 'Nested', terminal: { ...withoutMagentas, magenta, brightMagenta } }, 'user')!;
    expect(nested.terminal).toMatchObject({ magenta: '#111111', brightMagenta: '#222222', cursor: '#d0d0d0' });
  });

  it('prefers the proper names over the aliases in the flat shape', () => {
    const theme = normalizeTheme({ ...windowsTerminalScheme('Both'), magenta: '#010203', cursor: '#040506' }, 'user')!;
    expect(theme.terminal.magenta).toBe('#010203');
    expect(theme.terminal.cursor).toBe('#040506');
  });

  it('fills cursor, cursorAccent and selectionBackground; the selection is 35 % towards blue', () => {
    const { cursorColor: _cursor, selectionBackground: _selection, ...bare } = windowsTerminalScheme('Bare', '#16181d');
    const theme = normalizeTheme({ ...bare, blue: '#61afef' }, 'user')!;
    expect(theme.terminal.cursor).toBe('#d0d0d0');
    expect(theme.terminal.cursorAccent).toBe('#16181d');
    expect(theme.terminal.selectionBackground).toBe('#304d67');
  });

  it('keeps only the terminal colours, exactly as written', () => {
    const theme = normalizeTheme({ ...windowsTerminalScheme('Upper'), background: '#ABC', extra: '#fff', cursorAccent: '#12345678' }, 'user')!;
    expect(Object.keys(theme.terminal).sort()).toEqual([...TERMINAL_COLOR_NAMES].sort());
    expect(theme.terminal.background).toBe('#ABC');
    expect(theme.terminal.cursorAccent).toBe('#12345678');
  });

  it.each([
    ['null', null],
    ['an array', [windowsTerminalScheme('A')]],
    ['a text', 'theme'],
    ['a missing required colour', { ...windowsTerminalScheme('A'), brightWhite: undefined }],
    ['a four-digit colour', { ...windowsTerminalScheme('A'), red: '#abcd' }],
    ['an invalid optional colour', { ...windowsTerminalScheme('A'), selectionBackground: 'blue' }],
    ['a null optional colour', { ...windowsTerminalScheme('A'), cursorColor: null }],
  ])('gives no theme for %s', (_what, value) => {
    expect(normalizeTheme(JSON.parse(JSON.stringify(value ?? null)), 'user')).toBeNull();
  });

  it.each([
    ['no name and no id', { name: undefined }, 'Tema', 'tema'],
    ['a blank name', { name: '   ' }, 'Tema', 'tema'],
    ['a name of symbols only', { name: '★ ☆ ✦' }, '★ ☆ ✦', 'tema'],
    ['a name with accents', { name: '  Solarized Escuro (cópia) ' }, 'Solarized Escuro (cópia)', 'solarized-escuro-copia'],
    ['a valid id', { name: 'Whatever', id: 'my-id-2' }, 'Whatever', 'my-id-2'],
    ['an invalid id', { name: 'Whatever', id: 'My Id' }, 'Whatever', 'whatever'],
    ['a long name', { name: 'a'.repeat(70) }, 'a'.repeat(70), 'a'.repeat(64)],
  ])('names and identifies a theme with %s', (_what, fields, name, id) => {
    const theme = normalizeTheme({ ...windowsTerminalScheme('x'), ...fields }, 'user')!;
    expect({ name: theme.name, id: theme.id }).toEqual({ name, id });
  });

  it.each([
    ['#808080', undefined, 'light'],
    ['#777777', undefined, 'dark'],
    ['#ffffff', 'dark', 'dark'],
    ['#000000', 'light', 'light'],
    ['#000000', 'grey', 'dark'],
  ])('with background %s and type %j is %s', (background, type, expected) => {
    expect(normalizeTheme({ ...windowsTerminalScheme('T', background), type }, 'user')!.type).toBe(expected);
  });

  it('gives every normalised theme all 21 terminal colours and all nine interface colours', () => {
    const color = fc.oneof(
      fc.stringMatching(/^#[0-9a-fA-F]{3}$/),
      fc.stringMatching(/^#[0-9a-fA-F]{6}$/),
      fc.stringMatching(/^#[0-9a-fA-F]{8}$/),
    );
    const maybe = <T>(arb: fc.Arbitrary<T>) => fc.option(arb, { nil: undefined });
    const anything = fc.oneof(color, fc.string(), fc.integer(), fc.constant(null));
    const palette = fc.record(
      Object.fromEntries([
        ...['background', 'foreground', 'black', 'red', 'green', 'yellow', 'blue', 'cyan', 'white', 'brightBlack', 'brightRed', 'brightGreen', 'brightYellow', 'brightBlue', 'brightCyan', 'brightWhite'].map((n) => [n, color]),
        ...['magenta', 'purple', 'brightMagenta', 'brightPurple', 'cursor', 'cursorColor', 'cursorAccent', 'selectionBackground'].map((n) => [n, maybe(color)]),
      ]),
    );
    const value = fc.record({
      palette,
      nested: fc.boolean(),
      name: maybe(anything),
      id: maybe(fc.oneof(fc.stringMatching(/^[a-z0-9-]{1,64}$/), fc.string())),
      type: maybe(fc.oneof(fc.constant('dark'), fc.constant('light'), anything)),
      ui: maybe(fc.dictionary(fc.constantFrom(...UI_COLOR_NAMES, 'other'), anything)),
    });
    fc.assert(
      fc.property(value, ({ palette, nested, ...rest }) => {
        const input = JSON.parse(JSON.stringify(nested ? { ...rest, terminal: palette } : { ...rest, ...palette }));
        const theme = normalizeTheme(input, 'user');
        if (theme === null) return;
        expect(Object.keys(theme.terminal).sort()).toEqual([...TERMINAL_COLOR_NAMES].sort());
        expect(Object.keys(theme.ui).sort()).toEqual([...UI_COLOR_NAMES].sort());
        for (const c of [...Object.values(theme.terminal), ...Object.values(theme.ui)]) expect(isColor(c)).toBe(true);
        expect(theme.id).toMatch(/^[a-z0-9-]{1,64}$/);
        expect(theme.name.trim()).not.toBe('');
      }),
    );
  });
});

describe('themesFromDocument', () => {
  it('imports the usable schemes of a collection, in order, and ignores its other fields', () => {
    const { brightWhite: _missing, ...broken } = windowsTerminalScheme('Broken');
    const themes = themesFromDocument({
      name: 'ignored',
      schemes: [windowsTerminalScheme('One'), broken, windowsTerminalScheme('Two'), 'junk'],
      ...windowsTerminalScheme('Top level'),
    });
    expect(themes.map((t) => [t.name, t.source])).toEqual([['One', 'user'], ['Two', 'user']]);
  });

  it('reads the content itself when it has no `schemes` array', () => {
    expect(themesFromDocument({ ...windowsTerminalScheme('Alone'), schemes: 'no' }).map((t) => t.name)).toEqual(['Alone']);
    expect(themesFromDocument([windowsTerminalScheme('In a list')])).toEqual([]);
    expect(themesFromDocument(42)).toEqual([]);
  });
});

describe('built-in themes', () => {
  it('are the eight of the table, in picker order, each exactly as listed', () => {
    expect(builtins.map((t) => [t.id, t.name, t.type, t.source])).toEqual([
      ['tevra-dark', 'Tevra Dark', 'dark', 'builtin'],
      ['tevra-light', 'Tevra Light', 'light', 'builtin'],
      ['dracula', 'Dracula', 'dark', 'builtin'],
      ['one-half-dark', 'One Half Dark', 'dark', 'builtin'],
      ['one-half-light', 'One Half Light', 'light', 'builtin'],
      ['solarized-dark', 'Solarized Dark', 'dark', 'builtin'],
      ['solarized-light', 'Solarized Light', 'light', 'builtin'],
      ['nord', 'Nord', 'dark', 'builtin'],
    ]);
    for (const theme of builtins) expect(theme.terminal.cursorAccent).toBe(theme.terminal.background);
    expect(builtin('nord').terminal).toMatchObject({ background: '#2e3440', brightCyan: '#8fbcbb', selectionBackground: '#434c5e' });
    expect(builtin('dracula').ui.accent).toBe('#bd93f9');
    expect(builtin('solarized-dark').ui.accent).toBe('#268bd2');
  });

  it('stop the view with the text of the first failing definition', () => {
    const broken = { ...(BUILTIN_THEME_DEFINITIONS[0] as object), terminal: { background: '#abcd' } };
    expect(() => createBuiltinThemes([BUILTIN_THEME_DEFINITIONS[1], broken])).toThrow(
      new Error(`Tema embutido inválido: ${JSON.stringify(broken).slice(0, 60)}`),
    );
  });
});

describe('the current theme', () => {
  const user = normalizeTheme({ ...windowsTerminalScheme('Mine'), id: 'mine' }, 'user')!;
  const all = [...builtins, user];

  it.each([
    ['no document', null, 'tevra-dark'],
    ['an empty theme setting', { theme: {} }, 'tevra-dark'],
    ['a selected user theme', { theme: { selected: 'mine' } }, 'mine'],
    ['mode light with light solarized-light', { theme: { mode: 'light', light: 'solarized-light', dark: 'nord' } }, 'solarized-light'],
    ['mode system with dark nord', { theme: { mode: 'system', dark: 'nord' } }, 'nord'],
    ['no mode with dark nord', { theme: { dark: 'nord' } }, 'nord'],
    ['mode light with only dark set', { theme: { mode: 'light', dark: 'nord' } }, 'tevra-dark'],
    ['selected over the older form', { theme: { selected: 'dracula', mode: 'light', light: 'nord' } }, 'dracula'],
    ['an id that exists nowhere', { theme: { selected: 'deleted' } }, 'tevra-dark'],
    ['a theme setting that is not an object', { theme: 'nord' }, 'tevra-dark'],
  ])('with %s is %s', (_what, document, id) => {
    expect(themeForSettings(document, all).id).toBe(id);
  });

  it('is chosen by writing `selected` alone; the older members and the rest of the document stay apart', () => {
    const document = { version: 1, language: 'pt-BR', theme: { mode: 'light', light: 'solarized-light', dark: 'nord' } };
    expect(withSelectedTheme(document, 'dracula')).toEqual({ version: 1, language: 'pt-BR', theme: { selected: 'dracula' } });
    expect(document.theme).toEqual({ mode: 'light', light: 'solarized-light', dark: 'nord' });
  });
});
