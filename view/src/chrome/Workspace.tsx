// The window's content below the root: the tab bar and the terminal area with
// one pane per tab (hidden panes stay alive) or the empty state.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../app/AppContext';
import { useShortcutLabel } from '../keybindings/shortcutLabel';
import { TerminalPane } from '../terminal/TerminalPane';
import { TabBar } from './TabBar';
import './chrome.css';

function EmptyState() {
  const { t } = useTranslation();
  const shortcut = useShortcutLabel('tab.new') ?? '+';
  return (
    <div className="terminal-area__empty">
      <p className="terminal-area__empty-title">{t('tabs.empty')}</p>
      <p className="terminal-area__empty-hint">{t('tabs.emptyHint', { shortcut })}</p>
    </div>
  );
}

export function TerminalArea() {
  const { tabs: store } = useApp();
  const tabs = useStore(store, (s) => s.tabs);
  const activeId = useStore(store, (s) => s.activeId);
  return (
    <main className="terminal-area">
      {tabs.map((tab) => (
        <TerminalPane key={tab.id} tab={tab} focused={tab.id === activeId} visible={tab.id === activeId} />
      ))}
      {tabs.length === 0 && <EmptyState />}
    </main>
  );
}

export function Workspace() {
  return (
    <>
      <TabBar />
      <TerminalArea />
    </>
  );
}
