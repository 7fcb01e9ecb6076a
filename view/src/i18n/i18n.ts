// The translation service: one i18next instance with the three catalogs, created before
// anything is drawn. Components use react-i18next's useTranslation(); code outside
// components calls t(), which reads the language active at the moment of the call.
import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { enUS } from './catalogs/enUS';
import { esES } from './catalogs/esES';
import { ptBR } from './catalogs/ptBR';
import {
  detectSystemLanguage,
  FALLBACK_LANGUAGE,
  type LanguageCode,
  type LanguageSetting,
  resolveLanguage,
} from './languages';

export const catalogs: Record<LanguageCode, typeof enUS> = {
  'pt-BR': ptBR,
  'en-US': enUS,
  'es-ES': esES,
};

export type TranslationValues = Record<string, unknown>;

export const i18n = i18next.createInstance();

void i18n.use(initReactI18next).init({
  resources: Object.fromEntries(Object.entries(catalogs).map(([code, catalog]) => [code, { translation: catalog }])),
  lng: detectSystemLanguage(),
  fallbackLng: FALLBACK_LANGUAGE,
  // Only the exact codes hold catalogs; "pt" or "es" alone would be lookups that never hit.
  load: 'currentOnly',
  initAsync: false,
  // React escapes text itself; escaping here would show entities in host errors and names.
  interpolation: { escapeValue: false },
});

export function t(key: string, values?: TranslationValues): string {
  return i18n.t(key, values ?? {}) as string;
}

export function currentLanguage(): LanguageCode {
  return i18n.language as LanguageCode;
}

/**
 * Makes the resolved language setting the active language (only when it differs) and
 * publishes it as the root element's lang attribute in every case.
 */
export function applyLanguage(setting: LanguageSetting): LanguageCode {
  const language = resolveLanguage(setting);
  if (i18n.language !== language) void i18n.changeLanguage(language);
  document.documentElement.lang = language;
  return language;
}

/** A number with the digit grouping of the active language ("10.000" in Portuguese). */
export function formatNumber(value: number): string {
  return new Intl.NumberFormat(currentLanguage()).format(value);
}
