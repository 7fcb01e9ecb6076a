// The terminal area: one pane per tab in tab order, kept in this one list whatever the
// view or the tab position, so that no switch re-creates a terminal. In grid view every
// pane is shown in its cell; the find bar floats above them (its own chunk, loaded after
// the first frame or when first opened); with no tabs the empty state is shown.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { regionProps } from '../ui/focusRegions';
import { LazyMount, lazyPart } from '../ui/lazyPart';
import { useShortcutLabel } from '../keybindings/shortcutLabel';
import { type GridRect, gridRects } from '../layout/grid';
import { TerminalCell } from './TerminalCell';
import './terminalArea.css';

/** The find bar, kept out of the page's first script. */
export const findBarPart = lazyPart(() => import('../find/FindBar').then((module) => module.FindBar));

function LazyFindBar() {
  const { ui } = useApp();
  const open = useStore(ui, (s) => s.searchOpen);
  return <LazyMount part={findBarPart} needed={open} props={{}} />;
}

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

// Tab ids cannot contain a line break: the joined list is a value React can compare.
const ID_SEPARATOR = '\n';

export function TerminalArea() {
  const { tabs: store, settings, layout } = useApp();
  const tabs = useStore(store, (s) => s.tabs);
  const activeId = useStore(store, (s) => s.activeId);
  const { viewMode, gridColumns } = useStore(settings, layout.select);
  const grid = viewMode === 'grid';
  const ids = tabs.map((tab) => tab.id).join(ID_SEPARATOR);

  // The cells move only when the tabs come, go or change order, or the grid's setting
  // or the view changes; renames and activity leave the panes' placement alone.
  const cells = useMemo(() => {
    if (!grid || ids === '') return null;
    const order = ids.split(ID_SEPARATOR);
    const rects = gridRects(order.length, gridColumns);
    return new Map<string, GridRect>(order.map((id, i) => [id, rects[i]!]));
  }, [grid, ids, gridColumns]);

  return (
    <main className={`terminal-area${grid ? ' terminal-area--grid' : ''}`} {...regionProps('terminal')}>
      {tabs.map((tab) => (
        <TerminalCell
          key={tab.id}
          tab={tab}
          focused={tab.id === activeId}
          visible={grid || tab.id === activeId}
          cell={cells?.get(tab.id) ?? null}
        />
      ))}
      <LazyFindBar />
      {tabs.length === 0 && <EmptyState />}
    </main>
  );
}
