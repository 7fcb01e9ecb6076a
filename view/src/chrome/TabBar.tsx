// The top tab bar: the strip of tab items, the new-tab split button, the drag regions
// and the window controls, plus the tab and profile menus. A press on the bar never
// takes the keyboard focus: it stays in the active terminal.
import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../app/AppContext';
import { dragRegion as drag } from '../bridge/dragRegions';
import type { TabRecord } from '../stores/tabs';
import { closeOne, closeOthers, closeToRight } from '../stores/tabsClose';
import { ContextMenu, type MenuRequest } from './ContextMenu';
import { NewTabButton } from './NewTabButton';
import { ProfileIcon } from './ProfileIcon';
import { profileIconOf } from './profileIcons';
import { TabItem } from './TabItem';
import { TabStrip } from './TabStrip';
import { WindowControls } from './WindowControls';
import './chrome.css';

// No press on the bar moves the focus (the middle one starts no auto-scroll either),
// except away from a name field being edited, which ends the edit.
function keepFocus(event: React.MouseEvent) {
  if (event.button === 1 || !(document.activeElement instanceof HTMLInputElement)) event.preventDefault();
}

export function TabBar() {
  const { t } = useTranslation();
  const { tabs: tabStore, closeDeps, settings } = useApp();
  const tabs = useStore(tabStore, (s) => s.tabs);
  const activeId = useStore(tabStore, (s) => s.activeId);
  const renamingId = useStore(tabStore, (s) => s.renamingId);
  const document = useStore(settings, (s) => s.settings);
  const [menu, setMenu] = useState<MenuRequest | null>(null);
  const closeMenu = useCallback(() => setMenu(null), []);

  const openTabMenu = (tab: TabRecord, x: number, y: number) => {
    const { tabs: all } = tabStore.getState();
    const index = all.findIndex((item) => item.id === tab.id);
    setMenu({
      x,
      y,
      items: [
        { label: t('tabs.rename'), onSelect: () => tabStore.getState().startRename(tab.id) },
        { label: t('tabs.restart'), onSelect: () => tabStore.getState().restart(tab.id) },
        'separator',
        { label: t('tabs.close'), onSelect: () => void closeOne(tabStore, tab.id, closeDeps) },
        {
          label: t('tabs.closeOthers'),
          disabled: all.length < 2,
          onSelect: () => void closeOthers(tabStore, tab.id, closeDeps),
        },
        {
          label: t('tabs.closeToRight'),
          disabled: index === all.length - 1,
          onSelect: () => void closeToRight(tabStore, tab.id, closeDeps),
        },
      ],
    });
  };

  const openProfileMenu = (anchor: HTMLElement) => {
    const { profiles, defaultProfileId } = tabStore.getState();
    const rect = anchor.getBoundingClientRect();
    setMenu({
      x: rect.left,
      y: rect.bottom + 4,
      items: profiles.map((profile) => ({
        label: profile.id === defaultProfileId ? `${profile.name} (${t('tabs.default')})` : profile.name,
        icon: <ProfileIcon icon={profileIconOf(document, profile.id)} />,
        onSelect: () => {
          tabStore.getState().create(profile.id);
        },
      })),
    });
  };

  return (
    <header className="tab-bar" onMouseDown={keepFocus} {...drag}>
      <TabStrip activeId={activeId}>
        {tabs.map((tab) => (
          <TabItem
            key={tab.id}
            tab={tab}
            active={tab.id === activeId}
            renaming={tab.id === renamingId}
            onMenu={openTabMenu}
          />
        ))}
      </TabStrip>
      <NewTabButton onProfileMenu={openProfileMenu} />
      <div className="tab-bar__spacer" {...drag} />
      <WindowControls />
      {menu && <ContextMenu request={menu} onClose={closeMenu} />}
    </header>
  );
}
