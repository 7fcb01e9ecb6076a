// The scrollback drop-down: its line counts, from the lower bound to the upper one, and
// their labels with the digit grouping of the interface language.
import type { TranslationValues } from '../../i18n/i18n';
import { SCROLLBACK_RANGE } from '../readSections';

export const SCROLLBACK_OPTIONS = [SCROLLBACK_RANGE.min, 5000, 10000, 20000, 50000, SCROLLBACK_RANGE.max] as const;

export interface NumberText {
  t(key: string, values?: TranslationValues): string;
  formatNumber(value: number): string;
}

/** "10,000 lines" in English, "10.000 linhas" in Portuguese. */
export function scrollbackLabel(count: number, { t, formatNumber }: NumberText): string {
  return t('settings.advanced.lines', { count, formatted: formatNumber(count) });
}
