// The page's start sequence: apply the settings (defaults at once, then every new
// document and every change of the user themes), install the window's close-request
// handler and the "open-tab" listener, and, once the host has answered what the page asked
// it in one go as early as it could (the settings, the user themes, the start folder, the
// launch's command and title, whether there is a GPU), open the first tab in the start
// folder, with the launch's command and title, or, in a page loaded again after its process
// died, take back the tabs whose sessions still run, or, when the settings ask for it, open
// the last session's tabs; then keep the host told of the tabs and of the saved session. A
// load warning opens the settings dialog.
import type { StoreApi } from 'zustand/vanilla';
import type { PageTabs, SavedSession, SettingsDocument, TabLaunch } from '../bridge/types';
import type { Unlisten } from '../bridge/wire';
import type { SettingsState } from '../stores/settings';
import type { ThemeStoreState } from '../themes/themeStore';
import type { UiState } from '../stores/ui';
import { reportUncaught } from '../bridge/errorForwarding';
import { markOnce } from '../bridge/startMarks';

export interface StartDeps {
  settings: StoreApi<SettingsState>;
  ui: StoreApi<UiState>;
  themes: StoreApi<ThemeStoreState>;
  startDir(): Promise<string | null>;
  /** The command and title the launch gave its first tab. */
  startTab(): Promise<TabLaunch>;
  /** Settles (never fails) once the page knows whether its terminals may draw with the GPU. */
  graphicsKnown(): Promise<void>;
  /** Pushes the document (null: every value at its default) into the view. */
  applySettings(document: SettingsDocument | null): void;
  installCloseHandler(): Promise<Unlisten> | Unlisten;
  listenOpenTab(): Promise<Unlisten> | Unlisten;
  /** Makes sure one tab exists, opened in cwd (null: no particular folder) as `launch` asks. */
  ensureFirstTab(cwd: string | null, launch: TabLaunch): void;
  /** True in a page loaded again after its process died. */
  reloadedAfterCrash: boolean;
  /** The tabs the host kept whose sessions still run. */
  liveTabs(): Promise<PageTabs>;
  /** Opens the kept tabs, attached to their sessions. */
  restoreTabs(kept: PageTabs): void;
  /** Keeps the host told of the tabs from now on; returns the operation that stops. */
  recordTabs(): Unlisten;
  /** True when the settings ask for the last session at start. */
  restoreOnStart(): boolean;
  /** The last window's saved session. */
  savedSession(): Promise<SavedSession>;
  /** Opens the saved tabs (false when there are none) and shows why a saved session could not be read. */
  openSaved(saved: SavedSession): boolean;
  /** Keeps the saved session up to date from now on; returns the operation that stops. */
  keepSession(): Unlisten;
}

// Keeps an unlisten that may arrive after the page already asked to stop.
export function laterUnlisten(registration: Promise<Unlisten> | Unlisten, stopped: () => boolean): Unlisten {
  let unlisten: Unlisten | null = null;
  Promise.resolve(registration).then(
    (fn) => {
      if (stopped()) fn();
      else unlisten = fn;
    },
    (error: unknown) => reportUncaught(error),
  );
  return () => unlisten?.();
}

/** What the start sequence asks the host; asked once, as early as the page can. */
export type StartQuestions = Pick<
  StartDeps,
  'settings' | 'themes' | 'startDir' | 'startTab' | 'graphicsKnown' | 'reloadedAfterCrash' | 'liveTabs'
>;

/** The host's answers the first tab waits for, each settled: a failure is already dealt with. */
export interface StartAnswers {
  /** True once the settings are loaded, false when they could not be. */
  settingsLoaded: Promise<boolean>;
  themesLoaded: Promise<void>;
  startDir: Promise<string | null>;
  startTab: Promise<TabLaunch>;
  graphics: Promise<void>;
  /** The tabs whose sessions still run, after a crash; null otherwise or when they cannot be had. */
  kept: Promise<PageTabs | null>;
}

/**
 * Asks the host at once, all in one go, for everything the first tab waits for: the page
 * asks while its script composes and renders, so that the answers are in when the root
 * view mounts.
 */
export function askStart(deps: StartQuestions): StartAnswers {
  return {
    settingsLoaded: deps.settings
      .getState()
      .load()
      .then(
        () => true,
        () => false,
      ),
    // The user themes; without them the built-ins remain, and the failure is only logged.
    themesLoaded: deps.themes.getState().load().catch(reportUncaught),
    // The start folder, and the launch's command and title; a failure counts as none.
    startDir: deps.startDir().catch(() => null),
    startTab: deps.startTab().catch((): TabLaunch => ({})),
    // Whether there is a GPU, which the first terminal's renderer depends on.
    graphics: deps.graphicsKnown(),
    // After a crash the tabs whose sessions still run come back instead.
    kept: deps.reloadedAfterCrash
      ? deps.liveTabs().catch((error: unknown) => {
          reportUncaught(error);
          return null;
        })
      : Promise.resolve(null),
  };
}

/**
 * Runs the start sequence over the answers asked for earlier (asked now when none were);
 * the returned operation removes its subscription, the close-request handler and the
 * event listener.
 */
export function startPage(deps: StartDeps, answers: StartAnswers = askStart(deps)): () => void {
  let stopped = false;
  const isStopped = () => stopped;
  const cleanups: Unlisten[] = [];

  // 1. Apply the settings at once (defaults until loaded, or as loaded when they came
  // first), and again on every change of the document or of the user themes.
  deps.applySettings(deps.settings.getState().settings);
  cleanups.push(
    deps.settings.subscribe((state, previous) => {
      if (state.settings !== previous.settings) deps.applySettings(state.settings);
    }),
  );
  cleanups.push(deps.themes.subscribe(() => deps.applySettings(deps.settings.getState().settings)));

  // 2. and 3. The close-request handler and the "open-tab" listener.
  cleanups.push(laterUnlisten(deps.installCloseHandler(), isStopped));
  cleanups.push(laterUnlisten(deps.listenOpenTab(), isStopped));

  // 4. The settings, then the first tab; a load warning opens the settings dialog. The
  // first tab also waits for the user themes, so that its first output is drawn in the
  // chosen theme.
  // The host is told of the tabs only once they are there, so that it never forgets the
  // kept ones.
  const { settingsLoaded, themesLoaded, startDir, startTab, graphics, kept } = answers;
  // Without tabs taken back after a crash, the last session when the settings ask for it;
  // a saved session that cannot be had counts as none.
  const saved = async (live: PageTabs | null): Promise<SavedSession | null> => {
    if ((live !== null && live.tabs.length > 0) || !deps.restoreOnStart()) return null;
    return deps.savedSession().catch((error: unknown) => {
      reportUncaught(error);
      return null;
    });
  };
  const openTabs = (live: PageTabs | null, last: SavedSession | null, cwd: string | null, launch: TabLaunch) => {
    if (live !== null && live.tabs.length > 0) deps.restoreTabs(live);
    else if (last === null || !deps.openSaved(last)) deps.ensureFirstTab(cwd, launch);
    cleanups.push(deps.recordTabs());
    cleanups.push(deps.keepSession());
  };
  void settingsLoaded.then(async (loaded) => {
    if (loaded) {
      const [cwd, launch, live] = await Promise.all([startDir, startTab, kept, themesLoaded, graphics]);
      markOnce('answers');
      const last = await saved(live);
      if (stopped) return;
      openTabs(live, last, cwd, launch);
      if (deps.settings.getState().warning !== null) deps.ui.getState().openSettings();
    } else {
      const [launch, live] = await Promise.all([startTab, kept, graphics]);
      markOnce('answers');
      if (!stopped) openTabs(live, null, null, launch);
    }
  });

  return () => {
    stopped = true;
    for (const cleanup of cleanups.reverse()) cleanup();
  };
}
