// Variables the app sets for the web engine alone. Without a GPU the window's own process
// sets up no OpenGL for the engine, which composites in software, so the rasterizer and
// its compiler are not loaded for it; the page process is told the memory to size its
// script heap for and how far a small heap grows before it is collected. Shells see the
// variables exactly as the app was started with them (or not at all), and values the user
// gave the page process's are kept.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { FOCUSED_ROWS } from './page.mjs';
import { descendants, mappedFiles } from './processes.mjs';

const PROMPT = 'env$ ';
const VENDORS = '__EGL_VENDOR_LIBRARY_FILENAMES';
const MEMORY = 'JSC_forceRAMSize';
const GROWTH = 'JSC_smallHeapGrowthFactor';
// The engine's display is EGL; its vendor library is what loads the rasterizer. (The first
// GTK program on a display may still load it through GLX once, to pick its visuals.)
const EGL_VENDOR = /^libEGL_mesa/;

const CASES = [
  { name: 'unset', vendors: undefined, memory: undefined, pageMemory: '536870912', growth: undefined, pageGrowth: '1.3' },
  {
    name: 'set by the user',
    vendors: '/usr/share/glvnd/egl_vendor.d/50_mesa.json',
    memory: '1073741824',
    pageMemory: '1073741824',
    growth: '2',
    pageGrowth: '2',
  },
];

/** One variable of a process's environment, or undefined. */
function variableOf(pid, name) {
  const entries = fs.readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
  const entry = entries.find((e) => e.startsWith(`${name}=`));
  return entry?.slice(name.length + 1);
}

for (const { name, vendors, memory, pageMemory, growth, pageGrowth } of CASES) {
  test(`the engine's variables reach only the engine; the user's own ${name}`, (t) =>
    withApp(
      t,
      async (app) => {
        await app.waitFor(`document.querySelector('${FOCUSED_ROWS}')?.textContent.includes('${PROMPT.trim()}')`, 'the prompt');
        const win = await app.window();
        await win.activate();
        await win.type(`echo "[\${${VENDORS}-unset}] [\${${MEMORY}-unset}] [\${${GROWTH}-unset}]"\n`);
        const shown = `[${vendors ?? 'unset'}] [${memory ?? 'unset'}] [${growth ?? 'unset'}]`;
        await app.waitFor(
          `[...document.querySelectorAll('${FOCUSED_ROWS} > div')].some((row) => row.textContent.trim() === ${JSON.stringify(shown)})`,
          `the shell to print ${shown}`,
        );

        const pages = descendants(app.pid).filter((p) => /WebKitWebProcess/.test(p.cmdline.split(' ')[0]));
        assert.equal(pages.length, 1, JSON.stringify(pages));
        assert.equal(variableOf(pages[0].pid, MEMORY), pageMemory);
        assert.equal(variableOf(pages[0].pid, GROWTH), pageGrowth);

        const accelerated = await app.invoke('window:hardware_acceleration');
        assert.equal(accelerated.ok, true, accelerated.error);
        t.diagnostic(`hardware acceleration: ${accelerated.value}`);
        if (!accelerated.value) {
          assert.deepEqual(mappedFiles(app.pid).filter((file) => EGL_VENDOR.test(path.basename(file))), []);
        }
      },
      {
        env: { [VENDORS]: vendors, [MEMORY]: memory, [GROWTH]: growth },
        prepare: prepareSettings(bashSettings({ prompt: PROMPT })),
      },
    ));
}
