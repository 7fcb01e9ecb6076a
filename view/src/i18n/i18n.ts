// The translation service: an i18next instance with every catalog, created once by
// the composition root. Components use react-i18next's useTranslation() under the root
// view's I18nextProvider; code outside components calls the service's t(), which reads
// the language active at the moment of the call.
import i18next, { type i18n as I18nInstance } from 'i18next';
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

export interface Translation {
  /** The i18next instance, for react-i18next's provider. */
  readonly instance: I18nInstance;
  t(key: string, values?: TranslationValues): string;
  /**
   * Makes the resolved language setting the active language (only when it differs) and
   * publishes it as the root element's lang attribute in every case.
   */
  applyLanguage(setting: LanguageSetting): LanguageCode;
  /** A number with the digit grouping of the active language ("10.000" in Portuguese). */
  formatNumber(value: number): string;
}

/** The service, speaking the system's language until the settings choose one. */
export function createTranslation(): Translation {
  const instance = i18next.createInstance();
  void instance.init({
    resources: Object.fromEntries(Object.entries(catalogs).map(([code, catalog]) => [code, { translation: catalog }])),
    lng: detectSystemLanguage(),
    fallbackLng: FALLBACK_LANGUAGE,
    // Only the exact codes hold catalogs; "pt" or "es" alone would be lookups that never hit.
    load: 'currentOnly',
    initAsync: false,
    // React escapes text itself; escaping here would show entities in host errors and names.
    interpolation: { escapeValue: false },
  });

  return {
    instance,
    t: (key, values) => instance.t(key, values ?? {}) as string,
    applyLanguage(setting) {
      const language = resolveLanguage(setting);
      if (instance.language !== language) void instance.changeLanguage(language);
      document.documentElement.lang = language;
      return language;
    },
    formatNumber: (value) => new Intl.NumberFormat(instance.language).format(value),
  };
}
