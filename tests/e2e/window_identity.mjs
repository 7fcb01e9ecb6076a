// How the desktop knows the app's window: its class (WM_CLASS), which a desktop entry's
// StartupWMClass names, and the icons it carries (_NET_WM_ICON), read from the X server.

/** WM_CLASS of the window: { instance, className }. */
export async function windowClass(win) {
  const out = await win.tool('xprop', ['-id', win.id, '-notype', 'WM_CLASS']);
  const match = /WM_CLASS = "([^"]*)", "([^"]*)"/.exec(out);
  if (!match) throw new Error(`no WM_CLASS on the window: ${out.trim()}`);
  return { instance: match[1], className: match[2] };
}

/** The sizes of the icons set on the window, e.g. ['16x16', '32x32']; empty when none. */
export async function windowIconSizes(win) {
  const out = await win.tool('xprop', ['-id', win.id, '-notype', '_NET_WM_ICON']);
  return [...out.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`);
}

/** The value of key in group of a desktop entry's text (no locale variants). */
export function desktopEntryValue(text, group, key) {
  let current = null;
  for (const line of text.split('\n')) {
    const header = /^\[(.*)\]$/.exec(line);
    if (header) current = header[1];
    else if (current === group && line.startsWith(`${key}=`)) return line.slice(key.length + 1);
  }
  return null;
}
