// The settings dialog's navigation column: one button per section, the shown one
// marked as the current page.
import { useTranslation } from 'react-i18next';
import { SETTINGS_SECTIONS, type SettingsSectionId } from '../document/sectionIds';

export function SettingsNav({ shown, onShow }: { shown: SettingsSectionId; onShow(section: SettingsSectionId): void }) {
  const { t } = useTranslation();
  return (
    <nav className="settings__nav" aria-label={t('settings.title')}>
      <h2 className="settings__nav-title">{t('settings.title')}</h2>
      {SETTINGS_SECTIONS.map((id) => (
        <button
          key={id}
          type="button"
          className={`settings__nav-item${id === shown ? ' is-active' : ''}`}
          aria-current={id === shown ? 'page' : undefined}
          onClick={() => onShow(id)}
        >
          {t(`settings.nav.${id}`)}
        </button>
      ))}
    </nav>
  );
}
