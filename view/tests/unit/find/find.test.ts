// The find bar's pure rules: the status line, the match colours and one search over a
// recording search facility.
import { describe, expect, it } from 'vitest';
import { searchDecorations } from '../../../src/find/decorations';
import type { FindQuery } from '../../../src/find/findStore';
import { runSearch } from '../../../src/find/search';
import { statusText } from '../../../src/find/status';
import { createTranslation } from '../../../src/i18n/i18n';
import type { SearchFacility, SearchOptions } from '../../../src/terminal/widget';
import { createBuiltinThemes } from '../../../src/themes/builtins';

const { t } = createTranslation();

describe('status text', () => {
  it.each([
    ['invalid wins over results', { invalid: true, text: '(', results: { index: 0, count: 3 } }, 'Invalid expression'],
    ['invalid wins over empty text', { invalid: true, text: '', results: null }, 'Invalid expression'],
    ['empty text', { invalid: false, text: '', results: { index: 0, count: 3 } }, ''],
    ['no results yet', { invalid: false, text: 'a', results: null }, ''],
    ['count 0', { invalid: false, text: 'a', results: { index: -1, count: 0 } }, 'No results'],
    ['first match', { invalid: false, text: 'a', results: { index: 0, count: 3 } }, '1 of 3'],
    ['last match', { invalid: false, text: 'a', results: { index: 2, count: 3 } }, '3 of 3'],
    ['beyond the recorded', { invalid: false, text: 'a', results: { index: -1, count: 1000 } }, '? of 1000'],
  ])('%s', (_name, input, expected) => {
    expect(statusText(input, t)).toBe(expected);
  });
});

describe('match colours', () => {
  const dark = { ui: { accent: '#5b8cff' }, terminal: { background: '#1e1e1e' } };
  const other = { ui: { accent: '#ff0000' }, terminal: { background: '#ffffff' } };
  it.each([
    ['no theme yet: default accent over #000000', null, '#5b8cff', '#203159'],
    ['default accent over a theme background (a half rounds up)', dark, '#5b8cff', '#33456d'],
    ['another accent over a light background', other, '#ff0000', '#ffa6a6'],
  ])('%s', (_name, theme, accent, match) => {
    expect(searchDecorations(theme as Parameters<typeof searchDecorations>[0])).toEqual({
      matchBackground: match,
      matchOverviewRuler: accent,
      activeMatchBackground: accent,
      activeMatchColorOverviewRuler: accent,
    });
  });

  it('reads every built-in theme', () => {
    for (const theme of createBuiltinThemes()) {
      expect(searchDecorations(theme).activeMatchBackground).toBe(theme.ui.accent);
    }
  });
});

describe('one search', () => {
  type Call = [string, string?, Partial<SearchOptions>?];
  function recorder(fail = false) {
    const calls: Call[] = [];
    const pick = (o: SearchOptions) => ({
      incremental: o.incremental,
      regex: o.regex,
      caseSensitive: o.caseSensitive,
      wholeWord: o.wholeWord,
    });
    const facility: SearchFacility = {
      findNext(text, options) {
        calls.push(['next', text, pick(options)]);
        if (fail) throw new SyntaxError('Invalid regular expression');
      },
      findPrevious(text, options) {
        calls.push(['previous', text, pick(options)]);
        if (fail) throw new SyntaxError('Invalid regular expression');
      },
      clearHighlights: () => calls.push(['clear']),
      onResults: () => () => {},
    };
    return { facility, calls };
  }
  const query = (text: string): FindQuery => ({ text, caseSensitive: true, regex: false, wholeWord: true });
  const flags = { regex: false, caseSensitive: true, wholeWord: true };
  const colours = searchDecorations(null);

  it.each([
    ['empty text clears the highlights', '', 'next', true, false, true, [['clear']]],
    ['next keeps the incremental flag', 'ab', 'next', true, false, true, [['next', 'ab', { incremental: true, ...flags }]]],
    ['stepping next is not incremental', 'ab', 'next', false, false, true, [['next', 'ab', { incremental: false, ...flags }]]],
    ['previous is never incremental', 'ab', 'previous', true, false, true, [['previous', 'ab', { incremental: false, ...flags }]]],
    ['a refused expression is invalid', '(', 'next', true, true, false, [['next', '(', { incremental: true, ...flags }]]],
  ] as const)('%s', (_name, text, direction, incremental, fail, valid, calls) => {
    const r = recorder(fail);
    expect(runSearch(r.facility, query(text), direction, incremental, colours)).toBe(valid);
    expect(r.calls).toEqual(calls);
  });

  it('without a terminal is valid and does nothing', () => {
    expect(runSearch(undefined, query('ab'), 'next', true, colours)).toBe(true);
  });
});
