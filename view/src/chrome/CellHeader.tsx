// The header of a grid cell: the tab's icon and title, and its broadcast toggle. A double click shows that
// terminal alone in the tabs view (saved); a press keeps the keyboard focus where it is.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import type { TabRecord } from '../stores/tabs';
import { BroadcastToggle } from './BroadcastToggle';
import { AttentionMark } from './AttentionMark';
import { keepFocus } from './keepFocus';
import { ProfileIcon } from '../ui/ProfileIcon';
import { profileIconOf } from './profileIcons';

export function CellHeader({ tab }: { tab: TabRecord }) {
  const { t } = useTranslation();
  const { tabs, settings, layout } = useApp();
  const document = useStore(settings, (s) => s.settings);
  return (
    <div
      className={`cell-header${tab.status === 'exited' ? ' is-exited' : ''}`}
      title={t('layout.cellHint')}
      onMouseDown={keepFocus}
      onDoubleClick={() => {
        tabs.getState().activate(tab.id);
        void layout.setViewMode('tabs');
      }}
    >
      <ProfileIcon icon={profileIconOf(document, tab.profileId)} />
      <span className="cell-header__title">{tab.title}</span>
      <AttentionMark tabId={tab.id} />
      <BroadcastToggle tabId={tab.id} />
    </div>
  );
}
