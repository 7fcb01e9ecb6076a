// The settings dialog's banners: the load warning (with the host's text as detail),
// which promises a backup only when a save keeps one (otherwise it says the save is refused),
// and the last save or re-detection error, each dismissable.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import type { StoreApi } from 'zustand/vanilla';
import type { SettingsState } from '../stores/settings';

function Banner({ kind, text, detail, onDismiss }: { kind: 'warning' | 'error'; text: string; detail?: string; onDismiss(): void }) {
  const { t } = useTranslation();
  return (
    <div className={`banner banner--${kind}`} role="alert">
      <div className="banner__body">
        <p className="banner__text">{text}</p>
        {detail !== undefined && <p className="banner__detail">{detail}</p>}
      </div>
      <button type="button" className="button button--small" onClick={onDismiss}>
        {t('settings.dismiss')}
      </button>
    </div>
  );
}

export function SettingsBanners({ store }: { store: StoreApi<SettingsState> }) {
  const { t } = useTranslation();
  const warning = useStore(store, (s) => s.warning);
  const onSave = useStore(store, (s) => s.onSave);
  const error = useStore(store, (s) => s.error);
  const dismissWarning = useStore(store, (s) => s.dismissWarning);
  const dismissError = useStore(store, (s) => s.dismissError);
  return (
    <>
      {warning !== null && (
        <Banner
          kind="warning"
          text={t(onSave === 'refuse' ? 'settings.warningSaveRefused' : 'settings.warning')}
          detail={warning}
          onDismiss={dismissWarning}
        />
      )}
      {error !== null && <Banner kind="error" text={t('settings.saveError', { error })} onDismiss={dismissError} />}
    </>
  );
}
