// The top tab bar: the strip of tab items, the new-tab split button, the drag regions,
// the toolbar group and the window controls, plus the tab and profile menus. A press on
// the bar never takes the keyboard focus: it stays in the active terminal.
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { dragRegion as drag } from '../bridge/dragRegions';
import { keepFocus } from './keepFocus';
import { NewTabButton } from './NewTabButton';
import { TabItem } from './TabItem';
import { useTabMenus } from './tabMenus';
import { TabStrip } from './TabStrip';
import { ToolbarGroup } from './ToolbarGroup';
import { WindowControls } from './WindowControls';
import './chrome.css';

export function TabBar() {
  const { tabs: tabStore } = useApp();
  const tabs = useStore(tabStore, (s) => s.tabs);
  const activeId = useStore(tabStore, (s) => s.activeId);
  const renamingId = useStore(tabStore, (s) => s.renamingId);
  const { openTabMenu, openProfileMenu, menuElement } = useTabMenus('bar');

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
      <ToolbarGroup />
      <WindowControls />
      {menuElement}
    </header>
  );
}
