// The scrollback drop-down's labels: the line count with the digit grouping of the
// interface language.
import type { TranslationValues } from '../../i18n/i18n';

export interface NumberText {
  t(key: string, values?: TranslationValues): string;
  formatNumber(value: number): string;
}

/** "10,000 lines" in English, "10.000 linhas" in Portuguese. */
export function scrollbackLabel(count: number, { t, formatNumber }: NumberText): string {
  return t('settings.advanced.lines', { count, formatted: formatNumber(count) });
}
