// The language section: follow the system, or one of the interface languages, each
// named in its own language; the choice replaces `language`.
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import { detectSystemLanguage, LANGUAGES, type LanguageSetting } from '../../i18n/languages';
import '../fields/fields.css';
import { readLanguage } from '../../document/readSections';
import { writeLanguage } from '../../document/sectionWrites';

export function LanguageSection() {
  const { t } = useTranslation();
  const { settings } = useApp();
  const chosen = readLanguage(useStore(settings, (s) => s.settings));
  const name = useId();
  const system = LANGUAGES.find((language) => language.code === detectSystemLanguage())!;

  const choices: Array<{ value: LanguageSetting; label: string; lang?: string }> = [
    { value: 'system', label: t('settings.language.system', { language: system.label }) },
    ...LANGUAGES.map((language) => ({ value: language.code, label: language.label, lang: language.code })),
  ];

  return (
    <>
      <div role="radiogroup" aria-labelledby={`${name}-label`} className="field">
        <span id={`${name}-label`} className="field__label">
          {t('settings.language.label')}
        </span>
        {choices.map((choice) => (
          <label key={choice.value} className="field-check" lang={choice.lang}>
            <input
              type="radio"
              className="field-check__box"
              name={name}
              value={choice.value}
              checked={chosen === choice.value}
              onChange={() => void settings.getState().update(writeLanguage(choice.value))}
            />
            <span className="field-check__label">{choice.label}</span>
          </label>
        ))}
      </div>
      <p className="field__hint">{t('settings.language.note')}</p>
    </>
  );
}
