// The top tab bar: the strip of tab items, the new-tab split button, the drag regions
// and the window controls, plus the tab and profile menus. A press on the bar never
// takes the keyboard focus: it stays in the active terminal.
import { useStore } from 'zustand';
import { useApp } from '../app/AppContext';
import { dragRegion as drag } from '../bridge/dragRegions';
import { NewTabButton } from './NewTabButton';
import { TabItem } from './TabItem';
import { useTabMenus } from './tabMenus';
import { TabStrip } from './TabStrip';
import { WindowControls } from './WindowControls';
import './chrome.css';

// No press on the bar moves the focus (the middle one starts no auto-scroll either),
// except away from a name field being edited, which ends the edit. A left press on a
// tab itself keeps its default, which is what lets the tab be dragged; the tab hands
// the focus back to the terminal afterwards.
function keepFocus(event: React.MouseEvent) {
  const target = event.target instanceof Element ? event.target : null;
  if (event.button === 0 && target?.closest('.tab[draggable="true"]') && !target.closest('button')) return;
  if (event.button === 1 || !(document.activeElement instanceof HTMLInputElement)) event.preventDefault();
}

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
      <WindowControls />
      {menuElement}
    </header>
  );
}
