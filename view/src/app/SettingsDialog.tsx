// The settings dialog's frame: title, close button and banners, then the theme picker,
// which the appearance section takes over once the dialog has its sections.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import type { StoreApi } from 'zustand/vanilla';
import type { SettingsState } from '../stores/settings';
import type { UiState } from '../stores/ui';
import { Modal } from './Modal';
import { ThemePicker } from '../themes/ThemePicker';
import { SettingsBanners } from './SettingsBanners';

export function SettingsDialog({ ui, settings }: { ui: StoreApi<UiState>; settings: StoreApi<SettingsState> }) {
  const { t } = useTranslation();
  const open = useStore(ui, (s) => s.settingsOpen);
  const close = useStore(ui, (s) => s.closeSettings);
  if (!open) return null;
  return (
    <Modal title={t('settings.title')} onClose={close} className="modal--settings">
      <div className="settings__content">
        <header className="settings__header">
          <h2 className="settings__title">{t('settings.title')}</h2>
          <button
            type="button"
            className="settings__close"
            title={t('settings.close')}
            aria-label={t('settings.close')}
            onClick={close}
          >
            ×
          </button>
        </header>
        <SettingsBanners store={settings} />
        <ThemePicker />
      </div>
    </Modal>
  );
}
