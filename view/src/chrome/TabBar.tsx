// The top tab bar: the strip of tab items, the new-tab split button, the drag regions,
// the toolbar group and the window controls, plus the tab and profile menus. A press on
// the bar never takes the keyboard focus: it stays in the active terminal. The bar is the
// tab region of the region keys, and Escape in it goes back to the terminal.
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { dragRegion as drag } from '../bridge/dragRegions';
import { regionProps } from '../ui/focusRegions';
import { escapeToTerminal, keepFocus } from './keepFocus';
import { NewTabButton } from './NewTabButton';
import { TabItem } from './TabItem';
import { useTabList } from './tabList';
import { useTabMenus } from './tabMenus';
import { TabStrip } from './TabStrip';
import { ToolbarGroup } from './ToolbarGroup';
import { WindowControls } from './WindowControls';
import './chrome.css';

export function TabBar() {
  const { tabs: tabStore, terminal } = useApp();
  const tabs = useStore(tabStore, (s) => s.tabs);
  const activeId = useStore(tabStore, (s) => s.activeId);
  const renamingId = useStore(tabStore, (s) => s.renamingId);
  const { openTabMenu, openProfileMenu, menuElement } = useTabMenus('bar');
  const list = useTabList({ tabs, activeId, orientation: 'horizontal', onMenu: openTabMenu });

  return (
    <header
      className="tab-bar"
      onMouseDown={keepFocus}
      onKeyDown={(event) => escapeToTerminal(event, terminal.commands.focus)}
      {...regionProps('tabs')}
      {...drag}
    >
      {list.listElement}
      <TabStrip activeId={activeId}>
        {tabs.map((tab) => (
          <TabItem
            key={tab.id}
            tab={tab}
            active={tab.id === activeId}
            renaming={tab.id === renamingId}
            onMenu={openTabMenu}
            keys={list.keyProps(tab)}
          />
        ))}
      </TabStrip>
      <NewTabButton onProfileMenu={openProfileMenu} />
      <div className="tab-bar__spacer" {...drag} />
      <ToolbarGroup />
      <WindowControls />
      {menuElement}
    </header>
  );
}
