// The terminal registry: the live widget of each tab, with its fit and search
// facilities, for the keyboard actions, the find bar and option changes.
import type { Terminal } from '@xterm/xterm';
import type { SearchAddon } from '@xterm/addon-search';
import { tabStore } from '../stores/tabs';
import type { AppearanceOptions } from './options';

export interface TerminalEntry {
  readonly term: Terminal;
  readonly search: SearchAddon;
  /** Computes columns and rows from the element and resizes the widget; false without a size. */
  fit(): boolean;
  /** Applies changed appearance options in place. */
  applyOptions(options: AppearanceOptions): void;
  /** The element the widget is opened in (its size decides the fit). */
  readonly element: HTMLElement;
}

const entries = new Map<string, TerminalEntry>();

export function registerTerminal(tabId: string, entry: TerminalEntry): void {
  entries.set(tabId, entry);
}

/** Removes the entry only while it still holds this widget, so a late teardown keeps its successor. */
export function unregisterTerminal(tabId: string, term: Terminal): void {
  if (entries.get(tabId)?.term === term) entries.delete(tabId);
}

export function terminalEntry(tabId: string): TerminalEntry | undefined {
  return entries.get(tabId);
}

export function activeTerminalEntry(): TerminalEntry | undefined {
  const id = tabStore.getState().activeId;
  return id === null ? undefined : entries.get(id);
}

export function allTerminalEntries(): TerminalEntry[] {
  return [...entries.values()];
}
