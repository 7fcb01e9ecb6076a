// The title bar above the side bar layouts: logo and title (both move the window),
// the toolbar group and the window controls. Presses on it keep the terminal's focus, and
// Escape in it goes back to the terminal.
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { dragRegion as drag } from '../bridge/dragRegions';
import { escapeToTerminal, keepFocus } from './keepFocus';
import { ToolbarGroup } from './ToolbarGroup';
import { WindowControls } from './WindowControls';
import './chrome.css';

export const APP_NAME = 'Tevra Terminal';

export function windowTitle(tabTitle: string | null): string {
  return tabTitle === null ? APP_NAME : `${tabTitle} — ${APP_NAME}`;
}

export function TitleBar() {
  const { tabs, terminal } = useApp();
  const title = useStore(tabs, (s) => s.tabs.find((tab) => tab.id === s.activeId)?.title ?? null);
  return (
    <header
      className="title-bar"
      onMouseDown={keepFocus}
      onKeyDown={(event) => escapeToTerminal(event, terminal.commands.focus)}
      {...drag}
    >
      <img className="title-bar__logo" src="/logo.svg" alt="" width={16} height={16} draggable={false} {...drag} />
      <span className="title-bar__title" {...drag}>
        {windowTitle(title)}
      </span>
      <ToolbarGroup />
      <WindowControls />
    </header>
  );
}
