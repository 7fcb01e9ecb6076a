// Without a GPU the window's own process sets up no OpenGL for the engine, which
// composites in software, so the rasterizer and its compiler are not loaded for it. The
// shells still see the GL vendor variable exactly as the app was started with it (or not
// at all).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { BASH, withApp, writeSettings } from './harness.mjs';
import { mappedFiles } from './processes.mjs';

const PROMPT = 'gl$ ';
const ROWS = '.terminal-view.is-focused .xterm-rows';
const VENDORS = '__EGL_VENDOR_LIBRARY_FILENAMES';
// The engine's display is EGL; its vendor library is what loads the rasterizer. (The first
// GTK program on a display may still load it through GLX once, to pick its visuals.)
const EGL_VENDOR = /^libEGL_mesa/;

const CASES = [
  { name: 'unset', value: undefined, shown: '[unset]' },
  { name: 'set by the user', value: '/usr/share/glvnd/egl_vendor.d/50_mesa.json', shown: '[/usr/share/glvnd/egl_vendor.d/50_mesa.json]' },
];

for (const { name, value, shown } of CASES) {
  test(`no OpenGL in the window's process without acceleration; the shells' GL vendor variable ${name}`, (t) =>
    withApp(
      t,
      async (app) => {
        await app.waitFor(`document.querySelector('${ROWS}')?.textContent.includes('${PROMPT.trim()}')`, 'the prompt');
        const win = await app.window();
        await win.activate();
        await win.type(`echo "[\${${VENDORS}-unset}]"\n`);
        await app.waitFor(
          `[...document.querySelectorAll('${ROWS} > div')].some((row) => row.textContent.trim() === ${JSON.stringify(shown)})`,
          `the shell to print ${shown}`,
        );
        const accelerated = await app.invoke('window:hardware_acceleration');
        assert.equal(accelerated.ok, true, accelerated.error);
        t.diagnostic(`hardware acceleration: ${accelerated.value}`);
        if (!accelerated.value) {
          assert.deepEqual(mappedFiles(app.pid).filter((file) => EGL_VENDOR.test(path.basename(file))), []);
        }
      },
      {
        env: { [VENDORS]: value },
        prepare: (dirs) => writeSettings(dirs, { general: { defaultProfile: 'bash' }, profiles: [{ ...BASH, env: { PS1: PROMPT } }] }),
      },
    ));
}
