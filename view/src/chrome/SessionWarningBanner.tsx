// The banner that tells, over the terminals, that the last session could not be restored,
// with the host's reason as its detail.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import type { StoreApi } from 'zustand/vanilla';
import type { SessionWarningState } from '../stores/sessionWarning';
import { Banner } from '../ui/Banner';

export function SessionWarningBanner({ store }: { store: StoreApi<SessionWarningState> }) {
  const { t } = useTranslation();
  const warning = useStore(store, (s) => s.warning);
  const dismiss = useStore(store, (s) => s.dismiss);
  if (warning === null) return null;
  return (
    <div className="session-warning">
      <Banner kind="warning" text={t('terminal.sessionUnreadable')} detail={warning} onDismiss={dismiss} />
    </div>
  );
}
