// The tab menu and the profile menu, shared by the tab bar and the side bar: each bar
// owns one menu at a time, and a new one replaces the open one.
import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { shortcutLabel } from '../keybindings/shortcutLabel';
import type { TabRecord } from '../stores/tabs';
import { closeOne, closeOthers, closeToRight } from '../stores/tabsClose';
import { ContextMenu, type MenuRequest } from '../ui/ContextMenu';
import { ProfileIcon } from '../ui/ProfileIcon';
import { profileIconOf } from './profileIcons';

/** Where the menus' owner stands: the last entry reads "to the right" or "below". */
export type TabsPlacement = 'bar' | 'sidebar';

export function useTabMenus(placement: TabsPlacement) {
  const { t } = useTranslation();
  const { tabs: tabStore, closeDeps, opener, settings, bindings, closedTabs, reopenClosedTab } = useApp();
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
        {
          label: t('tabs.rename'),
          hint: shortcutLabel(bindings, 'tab.rename'),
          onSelect: () => tabStore.getState().startRename(tab.id),
        },
        { label: t('tabs.restart'), onSelect: () => tabStore.getState().restart(tab.id) },
        {
          label: t('tabs.duplicate'),
          hint: shortcutLabel(bindings, 'tab.duplicate'),
          onSelect: () => void opener.duplicate(tab.id),
        },
        'separator',
        {
          label: t('tabs.close'),
          hint: shortcutLabel(bindings, 'tab.close'),
          onSelect: () => void closeOne(tabStore, tab.id, closeDeps),
        },
        {
          label: t('tabs.closeOthers'),
          disabled: all.length < 2,
          onSelect: () => void closeOthers(tabStore, tab.id, closeDeps),
        },
        {
          label: t(placement === 'sidebar' ? 'tabs.closeBelow' : 'tabs.closeToRight'),
          disabled: index === all.length - 1,
          onSelect: () => void closeToRight(tabStore, tab.id, closeDeps),
        },
        'separator',
        {
          label: t('tabs.reopenClosed'),
          hint: shortcutLabel(bindings, 'tab.reopenClosed'),
          disabled: closedTabs.getState().closed.length === 0,
          onSelect: reopenClosedTab,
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
      items: profiles.map((profile, index) => ({
        label: profile.id === defaultProfileId ? `${profile.name} (${t('tabs.default')})` : profile.name,
        icon: <ProfileIcon icon={profileIconOf(document, profile.id)} />,
        // Only the first nine profiles have an action of their own.
        hint: index < 9 ? shortcutLabel(bindings, `tab.newWithProfile.${index + 1}`) : undefined,
        onSelect: () => {
          void opener.open(profile.id);
        },
      })),
    });
  };

  const menuElement = menu && <ContextMenu request={menu} onClose={closeMenu} />;
  return { openTabMenu, openProfileMenu, menuElement };
}
