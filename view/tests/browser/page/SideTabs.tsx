// A bare vertical tab list standing in for the side bar ("?sidebar"): the tab items in
// their vertical form with the side bar's menus, pinned to the window's bottom-right
// corner so that a menu opened on it has to be moved back inside the window.
import { useStore } from 'zustand';
import { useApp } from '../../../src/ui/AppContext';
import { TabItem } from '../../../src/chrome/TabItem';
import { useTabList } from '../../../src/chrome/tabList';
import { useTabMenus } from '../../../src/chrome/tabMenus';

export function SideTabs() {
  const { tabs: tabStore } = useApp();
  const tabs = useStore(tabStore, (s) => s.tabs);
  const activeId = useStore(tabStore, (s) => s.activeId);
  const renamingId = useStore(tabStore, (s) => s.renamingId);
  const { openTabMenu, menuElement } = useTabMenus('sidebar');
  const list = useTabList({ tabs, activeId, orientation: 'vertical', onMenu: openTabMenu });
  return (
    <aside
      className="side-tabs"
      style={{ position: 'fixed', right: 0, bottom: 0, width: 220, display: 'flex', flexDirection: 'column', zIndex: 10 }}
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
      {list.listElement}
      {menuElement}
    </aside>
  );
}
