// The action dispatcher: runs an action id against the stores as they are at that
// moment. An action whose target is missing (no active tab, no N-th tab or profile,
// no selection) does nothing; an unknown id does nothing.
import type { StoreApi } from 'zustand/vanilla';
import type { LayoutAccessors } from '../stores/layout';
import type { TabsState } from '../stores/tabs';
import { closeOne, type CloseDeps } from '../stores/tabsClose';
import type { TabOpener } from '../stores/tabsOpen';
import type { UiState } from '../stores/ui';
import type { TerminalCommands } from '../terminal/commands';

export interface ActionDeps {
  tabs: StoreApi<TabsState>;
  opener: Pick<TabOpener, 'open' | 'duplicate'>;
  ui: StoreApi<UiState>;
  layout: Pick<LayoutAccessors, 'toggleViewMode'>;
  commands: TerminalCommands;
  closeDeps: CloseDeps;
  fullscreen: { isFullscreen(): Promise<boolean>; setFullscreen(on: boolean): Promise<unknown> };
  /** Reopens the most recently closed tab (none kept: nothing). */
  reopenClosedTab(): void;
  /** Turns every cell's broadcast toggle off. */
  stopBroadcast(): void;
  /** Moves the focus to the next (1) or previous (-1) region of the window. */
  moveFocusRegion(step: 1 | -1): void;
}

export type RunAction = (id: string) => void;

// Failures of the asynchronous actions are not handled here: they reach the host log
// as unhandled rejections through the page's error forwarding.
export function createActionDispatcher(deps: ActionDeps): RunAction {
  const { tabs, opener, ui, layout, commands, closeDeps, fullscreen, reopenClosedTab, stopBroadcast, moveFocusRegion } = deps;
  const tabState = () => tabs.getState();
  const withActive = (run: (id: string) => void) => () => {
    const { activeId } = tabState();
    if (activeId !== null) run(activeId);
  };

  const fixed: Readonly<Record<string, () => void>> = {
    'tab.new': () => void opener.open(),
    'tab.duplicate': withActive((id) => void opener.duplicate(id)),
    'tab.close': withActive((id) => void closeOne(tabs, id, closeDeps)),
    'tab.rename': withActive((id) => tabState().startRename(id)),
    'tab.next': () => tabState().activateRelative(1),
    'tab.prev': () => tabState().activateRelative(-1),
    'tab.goToLast': () => tabState().activateLast(),
    'tab.moveLeft': () => tabState().moveActive(-1),
    'tab.moveRight': () => tabState().moveActive(1),
    'tab.reopenClosed': () => reopenClosedTab(),
    'terminal.copy': () => void commands.copySelection(),
    'terminal.paste': () => void commands.pasteFromClipboard(),
    'terminal.find': () => ui.getState().openSearch(),
    'terminal.clear': () => commands.clear(),
    'terminal.zoomIn': () => commands.zoom(1),
    'terminal.zoomOut': () => commands.zoom(-1),
    'terminal.zoomReset': () => commands.zoom('reset'),
    'terminal.stopBroadcast': () => stopBroadcast(),
    'terminal.previousPrompt': () => commands.scrollToPrompt(-1),
    'terminal.nextPrompt': () => commands.scrollToPrompt(1),
    'app.settings': () => ui.getState().openSettings(),
    'app.toggleGrid': () => void layout.toggleViewMode(),
    'app.toggleFullscreen': () =>
      void fullscreen.isFullscreen().then((on) => fullscreen.setFullscreen(!on)),
    'app.focusNext': () => moveFocusRegion(1),
    'app.focusPrevious': () => moveFocusRegion(-1),
    'app.focusNextAnywhere': () => moveFocusRegion(1),
    'app.focusPreviousAnywhere': () => moveFocusRegion(-1),
  };

  return (id) => {
    const goTo = /^tab\.goTo\.(\d+)$/.exec(id);
    if (goTo) {
      tabState().activateIndex(Number(goTo[1]) - 1);
      return;
    }
    const withProfile = /^tab\.newWithProfile\.(\d+)$/.exec(id);
    if (withProfile) {
      const profile = tabState().profiles[Number(withProfile[1]) - 1];
      if (profile) void opener.open(profile.id);
      return;
    }
    if (Object.hasOwn(fixed, id)) fixed[id]();
  };
}
