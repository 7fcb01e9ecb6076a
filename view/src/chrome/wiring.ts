// Connects tabs and terminals to the rest of the page: the session commands,
// the confirm dialog, translations, the settings document (profiles, icons,
// behaviour and appearance options), the window's close request and "open-tab".
// Registered with the start sequence when this module is imported (by the
// workspace, so before the root view is first shown).
import type { ITheme } from '@xterm/xterm';
import { session } from '../bridge/commands';
import { listenOpenTab } from '../bridge/events';
import { mainWindow, openUrl, type CloseRequestedEvent, type Unlisten } from '../bridge/window';
import type { SettingsDocument } from '../bridge/types';
import { t } from '../i18n/i18n';
import { registerApplyHook, registerStartParts } from '../app/startSequence';
import { readAppearance, readGeneral, readTerminal } from '../settings/readSections';
import { settingsStore } from '../stores/settings';
import { tabStore } from '../stores/tabs';
import { allowWindowClose, closeDeps, wireCloseDeps } from '../stores/tabsClose';
import { uiStore } from '../stores/ui';
import { focusTerminal, setAppearance } from '../terminal/commands';
import { fontListFrom, setBehaviourOptions } from '../terminal/options';
import { wireTerminalServices, type TerminalServices } from '../terminal/services';
import { wireProfileIcons } from './profileIcons';

function profilesOf(document: SettingsDocument | null) {
  return document?.profiles ?? [];
}

/** Wires the page's services; extra ones (key bindings) may be passed in. */
export function wireTabs(extra: Partial<TerminalServices> = {}): void {
  wireTerminalServices({
    host: { ...session, openUrl },
    askConfirm: (request) => uiStore.getState().askConfirm(request),
    t,
    openSearch: () => uiStore.getState().openSearch(),
    ...extra,
  });
  wireCloseDeps({
    confirmCloseRunning: () => readGeneral(settingsStore.getState().settings).confirmCloseRunning,
    hasRunningProcess: session.hasRunningProcess,
    askConfirm: (request) => uiStore.getState().askConfirm(request),
    t,
    focusActiveTerminal: focusTerminal,
  });
  wireProfileIcons((id) => profilesOf(settingsStore.getState().settings).find((p) => p.id === id)?.icon);
}

let paletteSource: () => ITheme = () => ({});

/** The current theme's terminal palette, given by the themes once they exist. */
export function wireTerminalPalette(source: () => ITheme): void {
  paletteSource = source;
}

/** The profiles offered for new tabs: the visible ones, in document order. */
export function applyProfiles(document: SettingsDocument | null): void {
  if (!document) return;
  const profiles = profilesOf(document)
    .filter((p) => p.hidden !== true)
    .map((p) => ({ id: p.id, name: p.name }));
  tabStore.getState().setProfiles(profiles, readGeneral(document).defaultProfile);
}

export function applyBehaviour(document: SettingsDocument | null): void {
  const general = readGeneral(document);
  setBehaviourOptions({
    copyOnSelect: general.copyOnSelect,
    rightClickPaste: general.rightClickPaste,
    ctrlCCopiesSelection: general.ctrlCCopiesSelection,
    confirmMultilinePaste: general.confirmMultilinePaste,
    renderer: readTerminal(document).renderer,
  });
}

/** Re-applies the options to every live terminal at once. */
export function applyAppearance(document: SettingsDocument | null): void {
  const appearance = readAppearance(document);
  const terminal = readTerminal(document);
  setAppearance({
    fontFamily: fontListFrom(appearance.fontFamily),
    fontSize: appearance.fontSize,
    lineHeight: appearance.lineHeight,
    cursorStyle: appearance.cursorStyle,
    cursorBlink: appearance.cursorBlink,
    scrollback: terminal.scrollback,
    screenReaderMode: terminal.screenReaderMode,
    theme: { ...paletteSource() },
  });
}

/** The tabs' and terminals' whole share of the apply-settings step. */
export function applyTabSettings(document: SettingsDocument | null): void {
  applyProfiles(document);
  applyBehaviour(document);
  applyAppearance(document);
}

/** Asks before the window closes while programs run; a no keeps the window. */
export function installWindowCloseHandler(): Promise<Unlisten> {
  return mainWindow.onCloseRequested(async (event: CloseRequestedEvent) => {
    if (!(await allowWindowClose(tabStore, closeDeps()))) event.preventDefault();
  });
}

/** A second launch opens a tab in its folder (the profile's own when none). */
export function listenForOpenTab(): Promise<Unlisten> {
  return listenOpenTab((payload) => {
    tabStore.getState().create(null, payload?.cwd ?? null);
  });
}

registerApplyHook('profiles', applyProfiles);
registerApplyHook('behaviour', applyBehaviour);
registerApplyHook('appearance', applyAppearance);
// Only function references change hands here, so this is safe at import time and
// leaves other start parts' wiring alone.
wireTabs();
registerStartParts({
  installCloseHandler: installWindowCloseHandler,
  listenOpenTab: listenForOpenTab,
  ensureFirstTab: (cwd) => tabStore.getState().ensureOne(cwd),
});
