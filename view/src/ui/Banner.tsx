// A dismissable banner: a warning or an error, its text, an optional detail under it, and
// a button that dismisses it.
import { useTranslation } from 'react-i18next';

export function Banner({ kind, text, detail, onDismiss }: { kind: 'warning' | 'error'; text: string; detail?: string; onDismiss(): void }) {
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
