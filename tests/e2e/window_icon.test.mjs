// The window's identity on the desktop, from the executable as built (not installed): the
// logo as its icon at the usual sizes, and the class the desktop entry names. The icon is
// compiled in as PNG, so the host never maps the SVG loader and its rendering library.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { withApp } from './harness.mjs';
import { mappedFiles } from './processes.mjs';
import { desktopEntryValue, windowClass, windowIconSizes } from './window_identity.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const DESKTOP_ENTRY = path.join(ROOT, 'packaging', 'linux', 'tevra-terminal.desktop');

test('the window carries the logo as its icon and the class its desktop entry names, without an SVG renderer', (t) =>
  withApp(t, async (app) => {
    const win = await app.window();
    assert.deepEqual(await windowIconSizes(win), ['16x16', '24x24', '32x32', '48x48', '64x64', '128x128']);
    const entry = fs.readFileSync(DESKTOP_ENTRY, 'utf8');
    assert.equal((await windowClass(win)).className, desktopEntryValue(entry, 'Desktop Entry', 'StartupWMClass'));
    assert.deepEqual(mappedFiles(app.pid).filter((file) => /librsvg|pixbufloader-svg/.test(path.basename(file))), []);
  }));
