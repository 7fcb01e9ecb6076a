// Twenty terminals in the real app. With a GPU, the engine keeps only so many live GPU
// contexts and takes one away as new panes make theirs (which one is the engine's
// choice), so some panes draw with the DOM renderer instead; on a software GL (as under
// Xvfb) every pane draws with the DOM from the start. Every pane must still show its
// shell's prompt: the shell has put it there (the cursor stands right after it) and it is
// drawn (the screenshot has ink where the prompt is and none on the empty rows below).
//
// With the grid view every pane is checked in one screenshot; without it each tab is
// shown in turn and its pane checked.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { click } from './elements.mjs';
import { ARTIFACTS, withApp } from './harness.mjs';
import { promptsDrawn } from './panes.mjs';

const TABS = 20;
const PROMPT = 'ready$ ';
test(`${TABS} tabs: every pane draws its prompt, those without a GPU context too`, (t) =>
  withApp(
    t,
    async (app) => {
      await app.waitFor(`document.querySelectorAll('.tab').length === 1`, 'the first tab');
      for (let n = 1; n < TABS; n++) await click(app, '.split-button__main');
      await app.waitFor(`document.querySelectorAll('.terminal-view .xterm-screen').length === ${TABS}`, `${TABS} terminals`);
      const ids = await app.execute(`return [...document.querySelectorAll('.tab')].map((t) => t.dataset.tabId)`);
      assert.equal(ids.length, TABS);

      const seen = [];
      if (await app.execute(`return document.querySelector('.terminal-area--grid') !== null`)) {
        seen.push(...(await promptsDrawn(app, ids, PROMPT)));
        await app.screenshot(path.join(ARTIFACTS, 'many-terminals-grid.png'));
      } else {
        for (const id of ids) {
          await click(app, `.tab[data-tab-id="${id}"]`);
          await app.waitFor(`document.querySelector('.terminal-view.is-visible')?.dataset.tabId === '${id}'`, `tab ${id} shown`);
          seen.push(...(await promptsDrawn(app, [id], PROMPT)));
        }
        await app.screenshot(path.join(ARTIFACTS, 'many-terminals-last.png'));
      }
      assert.deepEqual(seen.map((p) => p.cursor.row), Array(TABS).fill(0), 'the prompt on the first row');
      const gpu = seen.filter((p) => p.renderer === 'webgl').length;
      const accelerated = await app.invoke('window:hardware_acceleration');
      assert.equal(accelerated.ok, true, accelerated.error);
      t.diagnostic(`hardware acceleration: ${accelerated.value}; panes drawing with WebGL: ${gpu} of ${TABS}`);
      if (!accelerated.value) {
        assert.equal(gpu, 0, 'a software GL draws no pane with WebGL');
      } else {
        // Which panes lose their contexts is the engine's choice (it varies from run to
        // run); what matters is that some did, and that those drew their prompts all the same.
        assert.ok(gpu < TABS, `some panes draw without a GPU context (WebGL: ${seen.map((p) => p.renderer).join(' ')})`);
      }
    },
    { prepare: prepareSettings(bashSettings({ prompt: PROMPT, layout: { viewMode: 'grid' } })) },
  ));
