// The composition root: builds the app's stores and services once over the page's
// bridge, wires them to each other, and gives the root view what it hands down. No
// other module does anything on import; new feature folders plug in here.
import { createHostApi } from '../bridge/commands';
import type { Bridge } from '../bridge/install';
import type { WindowApi } from '../bridge/window';
import { createFindStore } from '../find/findStore';
import { createTranslation } from '../i18n/i18n';
import { createBindingsStore, isBoundEvent } from '../keybindings/bindingsStore';
import { createActionDispatcher } from '../keybindings/dispatcher';
import { installKeyHandler } from '../keybindings/keyHandler';
import { createSuperKey } from '../keybindings/superKey';
import { readGeneral, readLanguage } from '../document/readSections';
import { createLayoutAccessors } from '../stores/layout';
import { createSettingsStore } from '../stores/settings';
import { createBroadcastStore, keepBroadcastInGrid } from '../stores/broadcast';
import { createClosedTabsStore } from '../stores/closedTabs';
import { createSessionWarningStore } from '../stores/sessionWarning';
import { createTabStore } from '../stores/tabs';
import { allowWindowClose, type CloseDeps } from '../stores/tabsClose';
import { createTabOpener } from '../stores/tabsOpen';
import { createUiStore, type ConfirmRequest } from '../stores/ui';
import { moveFocusRegion } from '../ui/focusRegions';
import { type ClipboardAccess, createTerminalCommands } from '../terminal/commands';
import { createTerminalOptions } from '../terminal/options';
import { OutputTurns } from '../terminal/outputTurns';
import type { PaneServices } from '../terminal/pane';
import { createTerminalRegistry } from '../terminal/registry';
import { createTabReopening } from '../terminal/reopenTab';
import { terminalOptionsTheme } from '../themes/theme';
import { createThemes } from '../themes/themes';
import { applyAppearance, applyBehaviour, applyBindings, applyProfiles, createApplySettings } from './applySettings';
import { reportUncaught } from '../bridge/errorForwarding';
import { reportStartWhenDrawn } from '../bridge/startMarks';
import { preloadLazyParts } from './lazyParts';
import { recordTabs } from './recordTabs';
import { SAVE_INTERVAL_MS, createSavedSession } from './savedSession';
import { askStart, startPage, type StartQuestions } from './startSequence';
import { createAttention } from './attention';
import { followWindowTitle } from './windowTitle';
import { startNotifications } from './notifications';

// The window loads the page with this fragment after the page's process died.
const REATTACH_FRAGMENT = '#reattach';

// Whether this page was loaded again after a crash; the fragment is dropped, so that a
// later ordinary reload starts afresh.
function takeReattachMark(): boolean {
  const { location, history } = globalThis;
  if (location?.hash !== REATTACH_FRAGMENT) return false;
  history.replaceState(history.state, '', location.pathname + location.search);
  return true;
}

// The desktop's clipboard and primary selection, through the window: the webview
// refuses the page's own clipboard reads.
const systemClipboard = (window: WindowApi): ClipboardAccess => ({
  readText: (selection) => window.readClipboard(selection),
  writeText: (selection, text) => window.writeClipboard(selection, text),
});

export function composeApp({ transport, window }: Bridge, clipboard: ClipboardAccess = systemClipboard(window)) {
  const i18n = createTranslation();
  const { t } = i18n;
  const host = createHostApi(transport);
  const settings = createSettingsStore(host.settings);
  const layout = createLayoutAccessors(settings);
  const tabs = createTabStore();
  const broadcast = createBroadcastStore();
  keepBroadcastInGrid(broadcast, tabs, settings, layout);
  const ui = createUiStore();
  const find = createFindStore();
  const askConfirm = (request: ConfirmRequest) => ui.getState().askConfirm(request);
  const bindings = createBindingsStore();
  const superKey = createSuperKey();
  const themes = createThemes({
    host: host.themes,
    settings,
    screen: { root: document.documentElement, setWindowTheme: window.setTheme },
    invalidFileText: () => t('settings.appearance.importInvalid'),
  });

  const attention = createAttention({
    tabs,
    grid: () => layout.read().viewMode === 'grid',
    setUrgent: window.setUrgent,
    report: reportUncaught,
  });

  const options = createTerminalOptions();
  const registry = createTerminalRegistry(tabs);
  const commands = createTerminalCommands({ registry, options, clipboard, askConfirm, t });
  const opener = createTabOpener(tabs, {
    newTabFolder: () => readGeneral(settings.getState().settings).newTabFolder,
    sessionFolder: host.session.cwd,
    report: reportUncaught,
  });

  const closedTabs = createClosedTabsStore();
  const reopening = createTabReopening({ tabs, closed: closedTabs, registry, opener, report: reportUncaught });
  // Every tab closed in the window's life is recorded, while its widget still lives.
  reopening.record();
  const sessionWarning = createSessionWarningStore();
  const savedSession = createSavedSession({
    tabs,
    registry,
    warning: sessionWarning,
    save: host.session.save,
    enabled: () => readGeneral(settings.getState().settings).onStart === 'restore',
    scrollbackLines: () => readGeneral(settings.getState().settings).sessionScrollback,
    folderOf: opener.folderOf,
    report: reportUncaught,
    every: (tick) => {
      const timer = setInterval(tick, SAVE_INTERVAL_MS);
      return () => clearInterval(timer);
    },
  });
  // Every change of the widget options reaches every live widget; refitting one whose
  // size changes sends its new size to the shell through the pane.
  options.onWidgetOptionsChange(() => {
    const widgetOptions = options.widgetOptions();
    for (const entry of registry.all()) {
      entry.applyOptions(widgetOptions);
      if (entry.element.clientWidth > 0) entry.fit();
    }
  });
  const pane: PaneServices = {
    tabs,
    broadcast,
    session: host.session,
    openUrl: window.openUrl,
    t,
    clipboard,
    options,
    registry,
    commands,
    // Folders announced with a host name other than "localhost" wait for the machine's names.
    signals: { ...attention.signals, localNames: () => [] },
    isBoundEvent: (event, fullScreenProgram) => isBoundEvent(bindings, superKey.withSuper(event), fullScreenProgram),
    report: reportUncaught,
    // The terminal typed into is the active tab's, in the grid the active cell's.
    output: new OutputTurns(() => tabs.getState().activeId),
  };

  const closeDeps: CloseDeps = {
    confirmCloseRunning: () => readGeneral(settings.getState().settings).confirmCloseRunning,
    hasRunningProcess: host.session.hasRunningProcess,
    askConfirm,
    t,
    focusActiveTerminal: commands.focus,
  };

  const runAction = createActionDispatcher({
    tabs,
    opener,
    ui,
    layout,
    commands,
    closeDeps,
    fullscreen: { isFullscreen: window.isFullscreen, setFullscreen: window.setFullscreen },
    reopenClosedTab: reopening.reopen,
    stopBroadcast: () => broadcast.getState().clear(),
    moveFocusRegion: (step) =>
      moveFocusRegion(step, {
        focusTerminal: () => {
          const term = registry.active()?.term;
          term?.focus();
          return term !== undefined;
        },
      }),
  });

  const applySettings = createApplySettings([
    (document) => applyProfiles(tabs, document),
    (document) => applyBindings(bindings, document),
    (document) => themes.applyFor(document),
    (document) => applyBehaviour(options, document),
    (document) => applyAppearance(options, document, terminalOptionsTheme(themes.current.getState().current)),
    (document) => {
      i18n.applyLanguage(readLanguage(document));
    },
  ]);

  // What the first tab waits for is asked of the host now, while the script runs and the
  // first render is composed; the start sequence takes these answers when the root view
  // mounts, and asks again when it runs once more.
  const questions: StartQuestions = {
    settings,
    themes: themes.store,
    startDir: host.app.startDir,
    startTab: host.app.startTab,
    // Without an answer the setting decides alone; the failure reaches the log.
    graphicsKnown: () => window.hardwareAcceleration().then(options.setGpu, reportUncaught),
    reloadedAfterCrash: takeReattachMark(),
    liveTabs: host.session.list,
  };
  let earlyAnswers: ReturnType<typeof askStart> | null = askStart(questions);

  return {
    i18n,
    host,
    window,
    settings,
    layout,
    tabs,
    closedTabs,
    sessionWarning,
    broadcast,
    reopenClosedTab: reopening.reopen,
    ui,
    find,
    themes,
    attention,
    terminal: { options, registry, commands },
    pane,
    closeDeps,
    opener,
    bindings,
    superKey,
    runAction,
    applySettings,
    /** The start sequence and the global key handler, run when the root view is first shown; returns their undo. */
    start: () => {
      // The Super key is followed first, so that every key handler knows whether it is held.
      const removeSuperKey = superKey.install(globalThis.window);
      const removeKeyHandler = installKeyHandler(globalThis.window, {
        bindings,
        ui,
        runAction,
        superKey,
        fullScreenProgram: (event) => registry.fullScreenProgramAt(event.target),
      });
      const stopAttention = attention.start(globalThis.window);
      // The folder a shell announces (OSC 7) is where its new and duplicated tabs open.
      const stopFolders = attention.signals.subscribe((tabId, signal) => {
        if (signal.type === 'folder') opener.folderAnnounced(tabId, signal.path);
      });
      const stopTitle = followWindowTitle(tabs, window.setTitle, reportUncaught);
      const stopNotifications = startNotifications({
        signals: attention.signals,
        attention: attention.store,
        tabs,
        general: () => readGeneral(settings.getState().settings),
        notify: window.notify,
        onShowTab: window.onShowTab,
        focusTerminal: commands.focus,
        t,
        report: reportUncaught,
      });
      const answers = earlyAnswers ?? askStart(questions);
      earlyAnswers = null;
      const stopPage = startPage(
        {
          ...questions,
          ui,
          applySettings,
          // Asks before the window closes while programs run; a no keeps the window.
          installCloseHandler: () =>
            window.onCloseRequested(async (event) => {
              if (!(await allowWindowClose(tabs, closeDeps))) event.preventDefault();
              // The closing window's last scroll-back reaches the saved session.
              else await savedSession.flush();
            }),
          // A second launch opens a tab in its folder (the profile's own when none), running
          // its command and titled as it asks.
          listenOpenTab: () =>
            host.events.onOpenTab((payload) => tabs.getState().create(null, payload?.cwd ?? null, payload ?? {})),
          ensureFirstTab: (cwd, launch) => tabs.getState().ensureOne(cwd, launch),
          restoreTabs: (kept) => tabs.getState().restore(kept.tabs, kept.activeSessionId),
          recordTabs: () => recordTabs(tabs, host.session.record, reportUncaught),
          restoreOnStart: () => readGeneral(settings.getState().settings).onStart === 'restore',
          savedSession: host.session.loadSaved,
          openSaved: savedSession.open,
          keepSession: savedSession.keep,
        },
        answers,
      );
      // The start's split goes to the log once the first output is drawn; the parts kept
      // out of the first script load then.
      const stopReport = reportStartWhenDrawn(host.log, () => preloadLazyParts());
      return () => {
        stopReport();
        stopNotifications();
        stopTitle();
        stopFolders();
        stopAttention();
        stopPage();
        removeKeyHandler();
        removeSuperKey();
      };
    },
  };
}

// What useApp() hands every component, and the root view takes, is what composeApp builds.
declare module '../ui/AppContext' {
  interface AppServices extends ReturnType<typeof composeApp> {}
}
