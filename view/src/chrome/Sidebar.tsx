// The side bar of the "left" and "right" layouts: a header with the new-tab button,
// the vertical tab list, the resize handle on its inner edge and the tab menus. It is the
// tab region of the region keys, and Escape in it goes back to the terminal.
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import type { SidebarSide } from '../layout/sidebarWidth';
import { regionProps } from '../ui/focusRegions';
import { escapeToTerminal, keepFocus } from './keepFocus';
import { NewTabButton } from './NewTabButton';
import { SidebarHandle, useSidebarWidth } from './SidebarHandle';
import { TabItem } from './TabItem';
import { useTabList } from './tabList';
import { useTabMenus } from './tabMenus';
import { useRevealActiveTab } from './revealActiveTab';
import { useHoverAfterDrag } from './tabDrag';
import './sidebar.css';

export function Sidebar({ side }: { side: SidebarSide }) {
  const { t } = useTranslation();
  const { tabs: tabStore, terminal } = useApp();
  const tabs = useStore(tabStore, (s) => s.tabs);
  const activeId = useStore(tabStore, (s) => s.activeId);
  const renamingId = useStore(tabStore, (s) => s.renamingId);
  const { openTabMenu, openProfileMenu, menuElement } = useTabMenus('sidebar');
  const resize = useSidebarWidth(side);
  const listRef = useRef<HTMLDivElement>(null);

  useRevealActiveTab(listRef, activeId, 'vertical');
  const afterDrag = useHoverAfterDrag();
  const list = useTabList({ tabs, activeId, orientation: 'vertical', onMenu: openTabMenu });

  return (
    <aside
      className={`sidebar sidebar--${side}`}
      style={{ width: resize.width }}
      onMouseDown={keepFocus}
      onKeyDown={(event) => escapeToTerminal(event, terminal.commands.focus)}
      {...regionProps('tabs')}
    >
      <div className="sidebar__header">
        <span className="sidebar__label">{t('layout.terminals')}</span>
        <NewTabButton onProfileMenu={openProfileMenu} />
      </div>
      {list.listElement}
      <div
        ref={listRef}
        className={`sidebar__tabs ${afterDrag.className}`.trim()}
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
            keys={list.keyProps(tab)}
          />
        ))}
      </div>
      <SidebarHandle resize={resize} />
      {menuElement}
    </aside>
  );
}
