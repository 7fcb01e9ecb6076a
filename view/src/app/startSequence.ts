// The page's start sequence: apply the settings (defaults at once, then every new
// document and every change of the user themes), install the window's close-request
// handler and the "open-tab" listener, load the user themes and the settings and open
// the first tab in the start folder, with the launch's command and title, or, in a page
// loaded again after its process died, take back the tabs whose sessions still run; then
// keep the host told of the tabs. A load warning opens the settings dialog.
import type { StoreApi } from 'zustand/vanilla';
import type { PageTabs, SettingsDocument, TabLaunch } from '../bridge/types';
import type { Unlisten } from '../bridge/wire';
import type { SettingsState } from '../stores/settings';
import type { ThemeStoreState } from '../themes/themeStore';
import type { UiState } from '../stores/ui';
import { reportUncaught } from '../bridge/errorForwarding';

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
}

// Keeps an unlisten that may arrive after the page already asked to stop.
function laterUnlisten(registration: Promise<Unlisten> | Unlisten, stopped: () => boolean): Unlisten {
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

/**
 * Runs the start sequence; the returned operation removes its subscription, the
 * close-request handler and the event listener.
 */
export function startPage(deps: StartDeps): () => void {
  let stopped = false;
  const isStopped = () => stopped;
  const cleanups: Unlisten[] = [];

  // 1. Apply the settings at once (defaults until loaded), and again on every change of
  // the document or of the user themes.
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

  // 4. The user themes; without them the built-ins remain, and the failure is only logged.
  const themesLoaded = deps.themes.getState().load().catch(reportUncaught);

  // 5. The start folder, and the launch's command and title; a failure counts as none.
  // Whether there is a GPU, which the first terminal's renderer depends on.
  const startDir = deps.startDir().catch(() => null);
  const startTab = deps.startTab().catch((): TabLaunch => ({}));
  const graphics = deps.graphicsKnown();

  // 6. The settings, then the first tab; a load warning opens the settings dialog. The
  // first tab also waits for the user themes, so that its first output is drawn in the
  // chosen theme.
  // After a crash the tabs whose sessions still run come back instead; the host is told
  // of the tabs only once they are there, so that it never forgets the kept ones.
  const kept: Promise<PageTabs | null> = deps.reloadedAfterCrash
    ? deps.liveTabs().catch((error: unknown) => {
        reportUncaught(error);
        return null;
      })
    : Promise.resolve(null);
  const openTabs = (live: PageTabs | null, cwd: string | null, launch: TabLaunch) => {
    if (live !== null && live.tabs.length > 0) deps.restoreTabs(live);
    else deps.ensureFirstTab(cwd, launch);
    cleanups.push(deps.recordTabs());
  };
  deps.settings
    .getState()
    .load()
    .then(
      async () => {
        const [cwd, launch, live] = await Promise.all([startDir, startTab, kept, themesLoaded, graphics]);
        if (stopped) return;
        openTabs(live, cwd, launch);
        if (deps.settings.getState().warning !== null) deps.ui.getState().openSettings();
      },
      async () => {
        const [launch, live] = await Promise.all([startTab, kept, graphics]);
        if (!stopped) openTabs(live, null, launch);
      },
    );

  return () => {
    stopped = true;
    for (const cleanup of cleanups.reverse()) cleanup();
  };
}
