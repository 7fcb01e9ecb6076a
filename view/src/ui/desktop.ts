// The desktop the page runs on, as a mark on the document's root that the style sheets
// choose the interface fonts by: the named Windows faces first on Windows, the desktop's
// own font first on Linux, where those faces are not installed and every family the engine
// looks for and does not find costs a font look-up per text style at the first layout
// (about 20 ms of the first frame here).
export type Desktop = 'windows' | 'linux' | 'other';

export function desktopOf(platform: string): Desktop {
  if (/^win/i.test(platform)) return 'windows';
  if (/linux/i.test(platform)) return 'linux';
  return 'other';
}

/** Sets `data-desktop` on root before anything is drawn. */
export function markDesktop(root: HTMLElement, platform: string): void {
  root.dataset.desktop = desktopOf(platform);
}
