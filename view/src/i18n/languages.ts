// The interface languages, the language setting and the system language rule.

export const LANGUAGES = [
  { code: 'pt-BR', label: 'Português (Brasil)' },
  { code: 'en-US', label: 'English (US)' },
  { code: 'es-ES', label: 'Español' },
] as const;

export type LanguageCode = (typeof LANGUAGES)[number]['code'];
export type LanguageSetting = 'system' | LanguageCode;

export const FALLBACK_LANGUAGE: LanguageCode = 'en-US';

export function isLanguageCode(value: unknown): value is LanguageCode {
  return LANGUAGES.some((l) => l.code === value);
}

/** Maps a language tag reported by the web view onto one of the language codes. */
export function languageFromTag(tag: string): LanguageCode {
  const lower = tag.toLowerCase();
  if (lower.startsWith('pt')) return 'pt-BR';
  if (lower.startsWith('es')) return 'es-ES';
  return 'en-US';
}

export function detectSystemLanguage(): LanguageCode {
  return languageFromTag(typeof navigator === 'undefined' ? '' : navigator.language ?? '');
}

export function resolveLanguage(setting: LanguageSetting, system: LanguageCode = detectSystemLanguage()): LanguageCode {
  return setting === 'system' ? system : setting;
}
