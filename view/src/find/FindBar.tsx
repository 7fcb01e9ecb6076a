// The find bar over the active terminal: searches while the user types, steps with
// Enter / Shift+Enter or the arrows, follows the active tab, and gives the focus back
// to the terminal on closing. The query survives closing (the find store).
import { type KeyboardEvent, useCallback, useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { regionProps } from '../ui/focusRegions';
import { keepTabInside } from '../ui/focusLoop';
import type { FindQuery } from './findStore';
import { searchDecorations } from './decorations';
import { type Direction, runSearch } from './search';
import { statusText } from './status';
import './findBar.css';

type Toggle = 'caseSensitive' | 'wholeWord' | 'regex';

const TOGGLES: { key: Toggle; label: string; className: string }[] = [
  { key: 'caseSensitive', label: 'Aa', className: 'search-bar__toggle' },
  { key: 'wholeWord', label: 'ab', className: 'search-bar__toggle is-underlined' },
  { key: 'regex', label: '.*', className: 'search-bar__toggle' },
];

export function FindBar() {
  const { t } = useTranslation();
  const { ui, tabs, find, themes, terminal } = useApp();
  const open = useStore(ui, (s) => s.searchOpen);
  const focusToken = useStore(ui, (s) => s.searchFocusToken);
  const activeId = useStore(tabs, (s) => s.activeId);
  const state = useStore(find);
  const input = useRef<HTMLInputElement>(null);

  const search = useCallback(
    (direction: Direction, incremental: boolean) => {
      const valid = runSearch(
        terminal.registry.active()?.search,
        find.getState().query,
        direction,
        incremental,
        searchDecorations(themes.current.getState().current),
      );
      find.setState({ invalid: !valid });
    },
    [terminal.registry, find, themes],
  );

  // While open, the active terminal's notifications are the results; leaving it (tab
  // change or closing) ends the subscription and clears its highlights.
  useEffect(() => {
    if (!open || activeId === null) return;
    const facility = terminal.registry.entry(activeId)?.search;
    const unsubscribe = facility?.onResults((results) => find.setState({ results }));
    search('next', true);
    return () => {
      unsubscribe?.();
      facility?.clearHighlights();
    };
  }, [open, activeId, terminal.registry, find, search]);

  useEffect(() => {
    if (!open) return;
    input.current?.focus();
    input.current?.select();
  }, [open, focusToken]);

  if (!open) return null;

  const change = (patch: Partial<FindQuery>) => {
    const query = { ...find.getState().query, ...patch };
    find.setState(query.text === '' ? { query, results: null } : { query });
    search('next', true);
  };

  const close = () => {
    ui.getState().closeSearch();
    terminal.commands.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      search(event.shiftKey ? 'previous' : 'next', false);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      close();
    }
  };

  const { query } = state;
  return (
    <div className="search-bar" role="search" onKeyDown={keepTabInside} {...regionProps('find')}>
      <input
        ref={input}
        className={`search-bar__input${state.invalid ? ' is-invalid' : ''}`}
        value={query.text}
        placeholder={t('search.placeholder')}
        aria-label={t('search.placeholder')}
        aria-invalid={state.invalid}
        spellCheck={false}
        onChange={(event) => change({ text: event.target.value })}
        onKeyDown={onKeyDown}
      />
      <span className="search-bar__status" aria-live="polite">
        {statusText({ invalid: state.invalid, text: query.text, results: state.results }, t)}
      </span>
      {TOGGLES.map(({ key, label, className }) => {
        const name = t(`search.${key}`);
        return (
          <button
            key={key}
            type="button"
            className={className}
            aria-pressed={query[key]}
            aria-label={name}
            title={name}
            // The glyph is a picture of the option, drawn by the style sheet: it is no
            // text of the button, whose name is the option's name.
            data-glyph={label}
            onClick={() => change({ [key]: !query[key] })}
          />
        );
      })}
      <button
        type="button"
        className="icon-button icon-button--small"
        aria-label={t('search.previous')}
        title={`${t('search.previous')} (Shift+Enter)`}
        onClick={() => search('previous', false)}
      >
        ↑
      </button>
      <button
        type="button"
        className="icon-button icon-button--small"
        aria-label={t('search.next')}
        title={`${t('search.next')} (Enter)`}
        onClick={() => search('next', false)}
      >
        ↓
      </button>
      <button
        type="button"
        className="icon-button icon-button--small"
        aria-label={t('search.close')}
        title={`${t('search.close')} (Esc)`}
        onClick={close}
      >
        ×
      </button>
    </div>
  );
}
