// A grid cell's "Send input here too" toggle, and the badge of a cell that receives shared
// input: while two or more cells are on, what is typed into one goes to all of them.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { isReceiving } from '../stores/broadcast';
import { useApp } from '../ui/AppContext';

/** True while the tab's cell receives shared input (marked with a border and the badge). */
export function useReceiving(tabId: string): boolean {
  const { broadcast } = useApp();
  return useStore(broadcast, (s) => isReceiving(s.members, tabId));
}

export function BroadcastToggle({ tabId }: { tabId: string }) {
  const { t } = useTranslation();
  const { broadcast } = useApp();
  const on = useStore(broadcast, (s) => s.members.includes(tabId));
  const receiving = useReceiving(tabId);
  return (
    <>
      {receiving && <span className="cell-header__badge">{t('layout.broadcastBadge')}</span>}
      <label className="cell-header__broadcast" title={t('layout.broadcastHint')} onDoubleClick={(event) => event.stopPropagation()}>
        <input type="checkbox" checked={on} onChange={() => broadcast.getState().toggle(tabId)} />
        {t('layout.broadcast')}
      </label>
    </>
  );
}
