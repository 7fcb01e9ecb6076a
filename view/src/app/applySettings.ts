// The apply-settings step: pushes the settings document (null: every value at its
// default) into the tab store, the key bindings, the current theme, the terminal options
// and the interface language. Each share reads the document with document/readSections.ts.
import type { SettingsDocument } from '../bridge/types';
import type { BindingsStore } from '../keybindings/bindingsStore';
import { readAppearance, readGeneral, readKeybindings, readTerminal } from '../document/readSections';
import { visibleProfiles } from '../settings/shells/listOperations';
import type { TabsState } from '../stores/tabs';
import { fontListFrom, type TerminalOptions } from '../terminal/options';
import type { TerminalPalette } from '../themes/theme';
import type { StoreApi } from 'zustand/vanilla';
import { reportUncaught } from '../bridge/errorForwarding';

export type ApplyShare = (document: SettingsDocument | null) => void;

/** Runs the shares in order; a failing share is reported as an uncaught error (and so
 * logged) and does not keep the others from applying. */
export function createApplySettings(shares: readonly ApplyShare[]): ApplyShare {
  return (document) => {
    for (const share of shares) {
      try {
        share(document);
      } catch (error) {
        reportUncaught(error);
      }
    }
  };
}

/** The profiles offered for new tabs: the visible ones, in document order. */
export function applyProfiles(tabs: StoreApi<TabsState>, document: SettingsDocument | null): void {
  if (!document) return;
  const profiles = visibleProfiles(document).map((p) => ({ id: p.id, name: p.name }));
  tabs.getState().setProfiles(profiles, readGeneral(document).defaultProfile);
}

/** The user's key binding overrides; none (the defaults) before the settings are loaded. */
export function applyBindings(bindings: BindingsStore, document: SettingsDocument | null): void {
  bindings.getState().setOverrides(readKeybindings(document));
}

export function applyBehaviour(options: TerminalOptions, document: SettingsDocument | null): void {
  const general = readGeneral(document);
  options.setBehaviour({
    copyOnSelect: general.copyOnSelect,
    rightClickPaste: general.rightClickPaste,
    ctrlCCopiesSelection: general.ctrlCCopiesSelection,
    confirmMultilinePaste: general.confirmMultilinePaste,
    renderer: readTerminal(document).renderer,
  });
}

/** Re-applies the options, with the current theme's terminal palette, to every live terminal at once. */
export function applyAppearance(options: TerminalOptions, document: SettingsDocument | null, palette: TerminalPalette): void {
  const appearance = readAppearance(document);
  const terminal = readTerminal(document);
  options.setAppearance({
    fontFamily: fontListFrom(appearance.fontFamily),
    fontSize: appearance.fontSize,
    lineHeight: appearance.lineHeight,
    cursorStyle: appearance.cursorStyle,
    cursorBlink: appearance.cursorBlink,
    scrollback: terminal.scrollback,
    screenReaderMode: terminal.screenReaderMode,
    theme: palette,
  });
}
