// The find bar's status line: the first rule that applies wins.
import type { Translation } from '../i18n/i18n';
import type { SearchResults } from '../terminal/widget';

export interface StatusInput {
  invalid: boolean;
  text: string;
  results: SearchResults | null;
}

export function statusText({ invalid, text, results }: StatusInput, t: Translation['t']): string {
  if (invalid) return t('search.invalid');
  if (text === '' || results === null) return '';
  if (results.count === 0) return t('search.noResults');
  // -1: the selected match lies beyond the matches the facility records.
  const index = results.index === -1 ? '?' : String(results.index + 1);
  return t('search.position', { index, count: results.count });
}
