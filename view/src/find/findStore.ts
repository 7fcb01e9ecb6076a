// The find bar's state, kept for the life of the page so that reopening the bar shows
// the last query with its toggles, results and invalid flag.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { SearchResults } from '../terminal/widget';

export interface FindQuery {
  text: string;
  caseSensitive: boolean;
  regex: boolean;
  wholeWord: boolean;
}

export interface FindState {
  query: FindQuery;
  /** The active terminal's last notification; null before one or after emptying the text. */
  results: SearchResults | null;
  /** The last search was refused as a regular expression. */
  invalid: boolean;
}

export function createFindStore(): StoreApi<FindState> {
  return createStore<FindState>()(() => ({
    query: { text: '', caseSensitive: false, regex: false, wholeWord: false },
    results: null,
    invalid: false,
  }));
}
