// The terminal pane of one tab: keeps a widget and session alive while the tab
// exists (hidden tabs included), rebuilds them on restart, focuses and refits on
// activation, and handles mouse activation, right click and the pane menu. In grid view
// it sits in its cell under the cell header.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useApp } from '../app/AppContext';
import { shortcutLabel } from '../keybindings/shortcutLabel';
import type { TabRecord } from '../stores/tabs';
import { CellHeader } from '../chrome/CellHeader';
import { ContextMenu, type MenuRequest } from '../chrome/ContextMenu';
import type { GridRect } from '../layout/grid';
import { PaneSession } from './pane';
import './terminal.css';

export interface TerminalPaneProps {
  tab: TabRecord;
  focused: boolean;
  visible: boolean;
  /** Its cell in grid view, null in tabs view. */
  cell: GridRect | null;
}

/** Cells overlap their neighbours by the 1 px of their shared border, so that every
 * rule between two cells is one border wide and the focused cell's covers it. */
function cellPlacement({ x, y, w, h }: GridRect): React.CSSProperties {
  return {
    left: `calc((100% - 1px) * ${x})`,
    top: `calc((100% - 1px) * ${y})`,
    width: `calc((100% - 1px) * ${w} + 1px)`,
    height: `calc((100% - 1px) * ${h} + 1px)`,
  };
}

export function TerminalPane({ tab, focused, visible, cell }: TerminalPaneProps) {
  const { pane: services, tabs: tabStore, terminal, ui, bindings } = useApp();
  const { commands } = terminal;
  const paneRef = useRef<HTMLDivElement>(null);
  const hostRef = useRef<HTMLDivElement>(null);
  const sessionRef = useRef<PaneSession | null>(null);
  const [menu, setMenu] = useState<MenuRequest | null>(null);
  const closeMenu = useCallback(() => setMenu(null), []);

  // One widget and session per (tab, profile, generation, folder).
  useEffect(() => {
    const session = new PaneSession(
      {
        id: tab.id,
        profileId: tab.profileId,
        ...(tab.cwd ? { cwd: tab.cwd } : {}),
        ...(tab.attachTo ? { attachTo: tab.attachTo } : {}),
      },
      services,
      paneRef.current!,
      hostRef.current!,
    );
    sessionRef.current = session;
    return () => {
      sessionRef.current = null;
      session.dispose();
    };
  }, [services, tab.id, tab.profileId, tab.generation, tab.cwd, tab.attachTo]);

  useEffect(() => {
    if (!focused) return;
    const frame = requestAnimationFrame(() => {
      const session = sessionRef.current;
      if (!session) return;
      session.widget.fit();
      // A menu or name field opened by the same gesture (right or double click
      // on a tab) has taken the focus meanwhile and keeps it.
      if (document.activeElement?.closest('[role="menu"], input')) return;
      session.widget.term.focus();
    });
    return () => cancelAnimationFrame(frame);
  }, [focused, tab.generation]);

  const onMouseDown = () => {
    if (!focused) tabStore.getState().activate(tab.id);
  };

  const onContextMenu = (event: React.MouseEvent) => {
    event.preventDefault();
    // A right click on the open pane menu belongs to the menu, not to the terminal.
    if (event.target instanceof Element && event.target.closest('.context-menu')) return;
    const term = sessionRef.current?.widget.term;
    if (!term) return;
    if (terminal.options.behaviour().rightClickPaste) {
      if (term.hasSelection()) void commands.copySelection(term);
      else void commands.pasteFromClipboard(term);
      return;
    }
    const { t } = services;
    setMenu({
      x: event.clientX,
      y: event.clientY,
      items: [
        {
          label: t('actions.terminal.copy'),
          hint: shortcutLabel(bindings, 'terminal.copy'),
          disabled: !term.hasSelection(),
          onSelect: () => void commands.copySelection(term),
        },
        {
          label: t('actions.terminal.paste'),
          hint: shortcutLabel(bindings, 'terminal.paste'),
          onSelect: () => void commands.pasteFromClipboard(term),
        },
        'separator',
        {
          label: t('actions.terminal.find'),
          hint: shortcutLabel(bindings, 'terminal.find'),
          onSelect: () => ui.getState().openSearch(),
        },
        {
          label: t('actions.terminal.clear'),
          hint: shortcutLabel(bindings, 'terminal.clear'),
          onSelect: commands.clear,
        },
      ],
    });
  };

  const classes = ['terminal-view', visible && 'is-visible', focused && 'is-focused', cell && 'terminal-view--cell']
    .filter(Boolean)
    .join(' ');
  return (
    <div
      ref={paneRef}
      className={classes}
      aria-hidden={!visible}
      data-tab-id={tab.id}
      style={cell ? cellPlacement(cell) : undefined}
      onMouseDown={onMouseDown}
      onContextMenu={onContextMenu}
    >
      {cell && <CellHeader tab={tab} />}
      <div ref={hostRef} className="terminal-host" />
      {menu && <ContextMenu request={menu} onClose={closeMenu} />}
    </div>
  );
}
