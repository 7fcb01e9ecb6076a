// The parts of the view kept out of the page's first script, and their loading ahead once
// the first frame is drawn, when the page is idle: a part then opens at once at its first
// use, and the first frame waits for none of them.
import { findBarPart } from '../chrome/TerminalArea';
import { lazyPart } from '../ui/lazyPart';

/** The settings dialog with its sections, editors and the theme picker. */
export const settingsDialogPart = lazyPart(() =>
  import('../settings/SettingsDialog').then((module) => module.SettingsDialog),
);

const PARTS = [settingsDialogPart, findBarPart];

type IdleWindow = Window & { requestIdleCallback?: (callback: () => void, options?: { timeout: number }) => number };

// A page kept busy (a flood of output) still loads them within this bound.
const IDLE_BOUND_MS = 2000;

/** Loads every lazy part, one after the other, starting when the page is next idle. */
export function preloadLazyParts(target: IdleWindow = window): void {
  const run = () => {
    void PARTS.reduce<Promise<void>>((previous, part) => previous.then(() => part.preload(true)), Promise.resolve());
  };
  if (typeof target.requestIdleCallback === 'function') target.requestIdleCallback(run, { timeout: IDLE_BOUND_MS });
  else setTimeout(run, 0);
}
