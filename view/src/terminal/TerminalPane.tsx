// The terminal pane of one tab: keeps a widget and session alive while the tab
// exists (hidden tabs included), rebuilds them on restart, focuses and refits on
// activation, and handles mouse activation (a press on its padding included), right
// click and the Menu key (which opens the pane menu at the cursor, whatever a right click
// does). A grid cell is a region named by its tab's title, and the terminal's input is
// named after its tab. What stands around the terminal (a grid cell's header, the pane
// menu) is given by the chrome.
import type { Terminal } from '@xterm/xterm';
import { type ReactNode, useEffect, useRef } from 'react';
import type { GridRect } from '../layout/grid';
import type { TabRecord } from '../stores/tabs';
import { useApp } from '../ui/AppContext';
import { PaneSession } from './pane';
import './terminal.css';

export interface TerminalPaneProps {
  tab: TabRecord;
  focused: boolean;
  visible: boolean;
  /** Its cell in grid view, null in tabs view. */
  cell: GridRect | null;
  /** Drawn with the marked border: the terminal receives input typed into others. */
  marked?: boolean;
  /** Shown above the terminal (a grid cell's header). */
  header?: ReactNode;
  /** Shown over the terminal (the open pane menu). */
  children?: ReactNode;
  /** A right click that does not paste, or the Menu key, asks for the pane menu. */
  onMenu?: (request: { x: number; y: number; term: Terminal }) => void;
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

export function TerminalPane({ tab, focused, visible, cell, marked, header, children, onMenu }: TerminalPaneProps) {
  const { pane: services, tabs: tabStore, terminal } = useApp();
  const { commands } = terminal;
  const paneRef = useRef<HTMLDivElement>(null);
  const hostRef = useRef<HTMLDivElement>(null);
  const sessionRef = useRef<PaneSession | null>(null);

  // One widget and session per (tab, profile, generation, folder, command).
  useEffect(() => {
    const session = new PaneSession(
      {
        id: tab.id,
        profileId: tab.profileId,
        ...(tab.cwd ? { cwd: tab.cwd } : {}),
        ...(tab.command ? { command: tab.command } : {}),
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
  }, [services, tab.id, tab.profileId, tab.generation, tab.cwd, tab.command, tab.attachTo]);

  useEffect(() => {
    if (!focused) return;
    const frame = requestAnimationFrame(() => {
      const session = sessionRef.current;
      if (!session) return;
      session.widget.fit();
      // A menu or name field opened by the same gesture (right or double click
      // on a tab) has taken the focus meanwhile and keeps it.
      // So does a tab activated from the keyboard, which keeps the focus in its list (a
      // tab a click has focused is no keyboard focus, and hands it on).
      const focused = document.activeElement;
      if (focused?.closest('[role="menu"], input') || focused?.matches('[role="tab"]:focus-visible')) return;
      session.widget.term.focus();
    });
    return () => cancelAnimationFrame(frame);
  }, [focused, tab.generation]);

  // Screen readers name the input after its tab; the widget is rebuilt on restart.
  useEffect(() => {
    sessionRef.current?.widget.term.textarea?.setAttribute('aria-label', tab.title);
  }, [tab.title, services, tab.id, tab.profileId, tab.generation, tab.cwd, tab.command]);

  const onKeyDownCapture = (event: React.KeyboardEvent) => {
    if (event.key !== 'ContextMenu' || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    const term = sessionRef.current?.widget.term;
    if (!term || !onMenu) return;
    // The browser's own menu would follow, and the shell has no use for the key.
    event.preventDefault();
    event.stopPropagation();
    // The input field stands at the cursor.
    const at = (term.textarea ?? hostRef.current!).getBoundingClientRect();
    onMenu({ x: at.left, y: at.bottom, term });
  };

  const onMouseDown = (event: React.MouseEvent) => {
    // A press on the padding around the terminal would move the focus to the page: the
    // terminal takes it, as a press on its text does.
    if (event.target === paneRef.current || event.target === hostRef.current) {
      event.preventDefault();
      sessionRef.current?.widget.term.focus();
    }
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
    onMenu?.({ x: event.clientX, y: event.clientY, term });
  };

  const classes = ['terminal-view', visible && 'is-visible', focused && 'is-focused', cell && 'terminal-view--cell', marked && 'is-marked']
    .filter(Boolean)
    .join(' ');
  return (
    <div
      ref={paneRef}
      className={classes}
      aria-hidden={!visible}
      role={cell ? 'region' : undefined}
      aria-label={cell ? tab.title : undefined}
      data-tab-id={tab.id}
      style={cell ? cellPlacement(cell) : undefined}
      onMouseDown={onMouseDown}
      onContextMenu={onContextMenu}
      onKeyDownCapture={onKeyDownCapture}
    >
      {header}
      <div ref={hostRef} className="terminal-host" />
      {children}
    </div>
  );
}
