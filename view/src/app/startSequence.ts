// The page's start sequence and the apply-settings step that pushes the settings
// document into the rest of the view.
//
// Other parts of the view plug in here instead of being called by name:
//  - registerApplyHook(step, hook): a share of the apply-settings step. Steps run in
//    this order: "profiles" (only when a document is present: the tab store's profile
//    list and default profile), "theme", "behaviour", "appearance", then the interface
//    language (done here), then "bindings". Hooks get the document, or null before it
//    has loaded, and read it with settings/readSections.ts.
//  - registerApplyTrigger(subscribe): another store whose changes re-run the step (the
//    theme store: an imported or removed theme).
//  - registerStartParts({...}): wire (once, before anything else), the window's
//    close-request handler, the "open-tab" listener, loading the imported themes, and
//    ensuring the first tab. Register from a module the root view imports (the
//    workspace), so it is done before the root view is first shown.
import type { StoreApi } from 'zustand/vanilla';
import { app } from '../bridge/commands';
import type { Unlisten } from '../bridge/transport';
import type { SettingsDocument } from '../bridge/types';
import { applyLanguage } from '../i18n/i18n';
import { readLanguage } from '../settings/readSections';
import { type SettingsState, settingsStore } from '../stores/settings';
import { type UiState, uiStore } from '../stores/ui';
import { reportUncaught } from './errorForwarding';

export type ApplyStep = 'profiles' | 'theme' | 'behaviour' | 'appearance' | 'bindings';
export type ApplyHook = (document: SettingsDocument | null) => void;

export interface StartParts {
  wire(): void;
  installCloseHandler(): Promise<Unlisten> | Unlisten;
  listenOpenTab(): Promise<Unlisten> | Unlisten;
  loadThemes(): Promise<unknown>;
  /** Makes sure one tab exists, opened in cwd (null: no particular folder). */
  ensureFirstTab(cwd: string | null): void;
}

const hooks = new Map<ApplyStep, ApplyHook[]>();
const triggers: Array<(rerun: () => void) => Unlisten> = [];
let parts: Partial<StartParts> = {};

function remove<T>(list: T[], item: T): void {
  const i = list.indexOf(item);
  if (i >= 0) list.splice(i, 1);
}

export function registerApplyHook(step: ApplyStep, hook: ApplyHook): Unlisten {
  const list = hooks.get(step) ?? [];
  hooks.set(step, list);
  list.push(hook);
  return () => remove(list, hook);
}

export function registerApplyTrigger(subscribe: (rerun: () => void) => Unlisten): Unlisten {
  triggers.push(subscribe);
  return () => remove(triggers, subscribe);
}

/** Adds or replaces start parts; the returned operation puts the previous ones back. */
export function registerStartParts(more: Partial<StartParts>): Unlisten {
  const previous = parts;
  parts = { ...parts, ...more };
  return () => {
    parts = previous;
  };
}

// A failing share must not keep the others from applying; it is reported as an
// uncaught error, which the error forwarding logs.
const reportLater = (error: unknown) => reportUncaught(error);

function runStep(step: ApplyStep, document: SettingsDocument | null): void {
  for (const hook of [...(hooks.get(step) ?? [])]) {
    try {
      hook(document);
    } catch (error) {
      reportLater(error);
    }
  }
}

/** Pushes the document (null: every value at its default) into the view. */
export function applySettings(document: SettingsDocument | null): void {
  if (document) runStep('profiles', document);
  runStep('theme', document);
  runStep('behaviour', document);
  runStep('appearance', document);
  applyLanguage(readLanguage(document));
  runStep('bindings', document);
}

export interface StartDeps {
  settings: StoreApi<SettingsState>;
  ui: StoreApi<UiState>;
  startDir(): Promise<string | null>;
}

const pageDeps = (): StartDeps => ({ settings: settingsStore, ui: uiStore, startDir: app.startDir });

// Keeps an unlisten that may arrive after the page already asked to stop.
function laterUnlisten(registration: Promise<Unlisten> | Unlisten | undefined, stopped: () => boolean): Unlisten {
  let unlisten: Unlisten | null = null;
  Promise.resolve(registration).then(
    (fn) => {
      if (!fn) return;
      if (stopped()) fn();
      else unlisten = fn;
    },
    reportLater,
  );
  return () => unlisten?.();
}

/**
 * Runs the start sequence when the root view is first shown; the returned operation
 * removes its subscriptions, the close-request handler and the event listener.
 */
export function startPage(deps: StartDeps = pageDeps()): () => void {
  let stopped = false;
  const isStopped = () => stopped;
  const cleanups: Unlisten[] = [];
  parts.wire?.();

  // 1. Apply the settings at once (defaults until loaded), and again on every change.
  applySettings(deps.settings.getState().settings);
  cleanups.push(
    deps.settings.subscribe((state, previous) => {
      if (state.settings !== previous.settings) applySettings(state.settings);
    }),
  );
  for (const subscribe of triggers) {
    cleanups.push(subscribe(() => applySettings(deps.settings.getState().settings)));
  }

  // 2. and 3. The close-request handler and the "open-tab" listener.
  if (parts.installCloseHandler) cleanups.push(laterUnlisten(parts.installCloseHandler(), isStopped));
  if (parts.listenOpenTab) cleanups.push(laterUnlisten(parts.listenOpenTab(), isStopped));

  // 4. The imported themes; a failure leaves the built-in ones.
  parts.loadThemes?.().catch(() => {});

  // 5. The start folder; a failure counts as none.
  const startDir = deps.startDir().catch(() => null);

  // 6. The settings, then the first tab; a load warning opens the settings dialog.
  deps.settings
    .getState()
    .load()
    .then(
      async () => {
        const cwd = await startDir;
        if (stopped) return;
        parts.ensureFirstTab?.(cwd);
        if (deps.settings.getState().warning !== null) deps.ui.getState().openSettings();
      },
      () => {
        if (!stopped) parts.ensureFirstTab?.(null);
      },
    );

  return () => {
    stopped = true;
    for (const cleanup of cleanups.reverse()) cleanup();
  };
}
