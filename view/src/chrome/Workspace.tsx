// The page's frame below the root: the top tab bar over the terminal area, or the title
// bar over a row of the side bar and the terminal area. The terminal area stays at one
// place in the tree for every tab position (a wrapper without a box of its own in the
// top layout), so that changing the position never re-creates a terminal.
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { Sidebar } from './Sidebar';
import { TabBar } from './TabBar';
import { TerminalArea } from './TerminalArea';
import { TitleBar } from './TitleBar';
import './chrome.css';

export function Workspace() {
  const { settings, layout } = useApp();
  const position = useStore(settings, (s) => layout.select(s).tabPosition);
  const side = position === 'top' ? null : position;
  return (
    <>
      {side ? <TitleBar /> : <TabBar />}
      <div className={side ? `workspace workspace--${side}` : 'app__content'}>
        {side && <Sidebar side={side} />}
        <TerminalArea />
      </div>
    </>
  );
}
