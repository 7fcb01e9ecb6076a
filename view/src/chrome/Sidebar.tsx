// The side bar of the "left" and "right" layouts: a header with the new-tab button,
// the vertical tab list, the resize handle on its inner edge and the tab menus.
import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import type { SidebarSide } from '../layout/sidebarWidth';
import { keepFocus } from './keepFocus';
import { NewTabButton } from './NewTabButton';
import { SidebarHandle, useSidebarWidth } from './SidebarHandle';
import { TabItem } from './TabItem';
import { useTabMenus } from './tabMenus';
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

  // The active tab is scrolled into view whenever it changes, by as little as shows it
  // whole, in the list only: the page around it never scrolls.
  useEffect(() => {
    const list = listRef.current;
    const item = list?.querySelector('.tab.is-active');
    if (!list || !item) return;
    const view = list.getBoundingClientRect();
    const box = item.getBoundingClientRect();
    if (box.top < view.top) list.scrollTop -= Math.ceil(view.top - box.top);
    else if (box.bottom > view.bottom) list.scrollTop += Math.ceil(box.bottom - view.bottom);
  }, [activeId]);

  return (
    <aside className={`sidebar sidebar--${side}`} style={{ width: resize.width }} onMouseDown={keepFocus}>
      <div className="sidebar__header">
        <span className="sidebar__label">{t('layout.terminals')}</span>
        <NewTabButton onProfileMenu={openProfileMenu} />
      </div>
      <div ref={listRef} className="sidebar__tabs" role="tablist" aria-orientation="vertical">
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
