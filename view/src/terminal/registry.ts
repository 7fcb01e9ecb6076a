// The terminal registry: the live widget of each tab, with its fit and search
// facilities, for the terminal commands, the find bar and option changes; and the
// scroll-back a reopened tab's new pane shows above its new shell, held until that pane takes it.
import type { Terminal } from '@xterm/xterm';
import type { StoreApi } from 'zustand/vanilla';
import type { TabsState } from '../stores/tabs';
import type { AppearanceOptions } from './options';
import type { PromptLandmarks } from './shellSignals';
import { type SearchFacility, showsAlternateScreen } from './widget';

export interface TerminalEntry {
  readonly term: Terminal;
  readonly search: SearchFacility;
  /** The shell's prompts, for moving between them and selecting a command's output. */
  readonly prompts: PromptLandmarks;
  /** Computes columns and rows from the element and resizes the widget; false without a size. */
  fit(): boolean;
  /** Applies changed appearance options in place. */
  applyOptions(options: AppearanceOptions): void;
  /** The screen and scroll-back as escape sequences, colours kept. */
  serialize(): string;
  /** Input typed into another terminal that this one shares (broadcast input). */
  receive(data: string): void;
  /** The element the widget is opened in (its size decides the fit). */
  readonly element: HTMLElement;
}

export function createTerminalRegistry(tabs: StoreApi<TabsState>) {
  const entries = new Map<string, TerminalEntry>();
  const restored = new Map<string, string>();
  return {
    register(tabId: string, entry: TerminalEntry): void {
      entries.set(tabId, entry);
    },
    /** Removes the entry only while it still holds this widget, so a late teardown keeps its successor. */
    unregister(tabId: string, term: Terminal): void {
      if (entries.get(tabId)?.term === term) entries.delete(tabId);
    },
    /** Hands the tab's next pane the scroll-back it shows above its shell. */
    restoreInto(tabId: string, scrollback: string): void {
      restored.set(tabId, scrollback);
    },
    /** The scroll-back handed to the tab's pane, once; null when none. */
    takeRestored(tabId: string): string | null {
      const text = restored.get(tabId) ?? null;
      restored.delete(tabId);
      return text;
    },
    entry: (tabId: string): TerminalEntry | undefined => entries.get(tabId),
    active(): TerminalEntry | undefined {
      const id = tabs.getState().activeId;
      return id === null ? undefined : entries.get(id);
    },
    all: (): TerminalEntry[] => [...entries.values()],
    /** True when the node (a key's target) is inside a terminal that shows a full-screen program. */
    fullScreenProgramAt(node: EventTarget | null): boolean {
      if (!(node instanceof Node)) return false;
      for (const entry of entries.values()) {
        if (entry.element.contains(node)) return showsAlternateScreen(entry.term);
      }
      return false;
    },
  };
}

export type TerminalRegistry = ReturnType<typeof createTerminalRegistry>;
