// The side bar of the "left" and "right" layouts: a header with the new-tab button,
// the vertical tab list, the resize handle on its inner edge and the tab menus.
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import type { SidebarSide } from '../layout/sidebarWidth';
import { keepFocus } from './keepFocus';
import { NewTabButton } from './NewTabButton';
import { SidebarHandle, useSidebarWidth } from './SidebarHandle';
import { TabItem } from './TabItem';
import { useTabMenus } from './tabMenus';
import { useRevealActiveTab } from './revealActiveTab';
import { useHoverAfterDrag } from './tabDrag';
import './sidebar.css';

export function Sidebar({ side }: { side: SidebarSide }) {
  const { t } = useTranslation();
  const { tabs: tabStore } = useApp();
  const tabs = useStore(tabStore, (s) => s.tabs);
  const activeId = useStore(tabStore, (s) => s.activeId);
  const renamingId = useStore(tabStore, (s) => s.renamingId);
  const { openTabMenu, openProfileMenu, menuElement } = useTabMenus('sidebar');
  const resize = useSidebarWidth(side);
  const listRef = useRef<HTMLDivElement>(null);

  useRevealActiveTab(listRef, activeId, 'vertical');
  const afterDrag = useHoverAfterDrag();

  return (
    <aside className={`sidebar sidebar--${side}`} style={{ width: resize.width }} onMouseDown={keepFocus}>
      <div className="sidebar__header">
        <span className="sidebar__label">{t('layout.terminals')}</span>
        <NewTabButton onProfileMenu={openProfileMenu} />
      </div>
      <div
        ref={listRef}
        className={`sidebar__tabs ${afterDrag.className}`.trim()}
        role="tablist"
        aria-orientation="vertical"
        {...afterDrag.handlers}
      >
        {tabs.map((tab) => (
          <TabItem
            key={tab.id}
            tab={tab}
            active={tab.id === activeId}
            renaming={tab.id === renamingId}
            vertical
            onMenu={openTabMenu}
          />
        ))}
      </div>
      <SidebarHandle resize={resize} />
      {menuElement}
    </aside>
  );
}
