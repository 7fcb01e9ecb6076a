// One search of the find bar over a terminal's search facility.
import type { SearchDecorations, SearchFacility } from '../terminal/widget';
import type { FindQuery } from './findStore';

export type Direction = 'next' | 'previous';

/** Runs the search; false when the facility refused the text as a regular expression. */
export function runSearch(
  facility: SearchFacility | undefined,
  query: FindQuery,
  direction: Direction,
  incremental: boolean,
  decorations: SearchDecorations,
): boolean {
  if (!facility) return true;
  if (query.text === '') {
    facility.clearHighlights();
    return true;
  }
  const options = {
    caseSensitive: query.caseSensitive,
    regex: query.regex,
    wholeWord: query.wholeWord,
    decorations,
  };
  try {
    if (direction === 'next') facility.findNext(query.text, { ...options, incremental });
    else facility.findPrevious(query.text, { ...options, incremental: false });
    return true;
  } catch {
    // The facility throws only for a text that is not a valid regular expression,
    // which the bar shows as its invalid state.
    return false;
  }
}
