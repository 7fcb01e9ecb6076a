// The settings dialog's frame: title, close button and banners. The sections are
// drawn by the settings dialog proper, which takes this frame over.
import { useTranslation } from 'react-i18next';
import '../i18n/i18n';
import { useStore } from 'zustand';
import type { StoreApi } from 'zustand/vanilla';
import { type UiState, uiStore } from '../stores/ui';
import { Modal } from './Modal';
import { SettingsBanners } from './SettingsBanners';

export function SettingsDialog({ ui = uiStore }: { ui?: StoreApi<UiState> }) {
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
        <SettingsBanners />
      </div>
    </Modal>
  );
}
