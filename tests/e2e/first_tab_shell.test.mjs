// The first tab's shell is started by the app while the page loads, and the page's
// first terminal takes it over: it has the pane's size, runs in the folder given with
// -d, takes real keys, and no second shell was started for it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, logFile, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { FOCUSED_ROWS, TERMINAL_FOCUSED } from './page.mjs';

const PROMPT = 'ready$ ';

/** The focused pane's size in cells and the text of its rows (the DOM renderer's). */
const paneScript = `
  const pane = document.querySelector('.terminal-view.is-focused');
  const screen = pane.querySelector('.xterm-screen').getBoundingClientRect();
  const cellWidth = parseFloat(pane.querySelector('.xterm-helper-textarea').style.width);
  const rows = [...pane.querySelectorAll('.xterm-rows > div')].map((row) => row.textContent.replace(/\\s+$/, ''));
  return { cols: Math.round(screen.width / cellWidth), rows: rows.length, text: rows };`;

test('the first tab takes over the shell started while the page loaded, at its own size and folder', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra start '));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  await withApp(
    t,
    async (app) => {
      await app.waitFor(TERMINAL_FOCUSED, 'the first terminal to have the focus');
      await app.waitFor(`document.querySelector('${FOCUSED_ROWS}')?.textContent.includes('${PROMPT.trim()}')`, 'the prompt');
      const win = await app.window();
      await win.activate();
      await win.type('stty size; pwd\n');
      await app.waitFor(
        `document.querySelector('${FOCUSED_ROWS}').textContent.includes(${JSON.stringify(folder)})`,
        'the answers of stty and pwd',
      );

      const pane = await app.execute(paneScript);
      const at = pane.text.findIndex((row) => row.endsWith('stty size; pwd'));
      assert.ok(at >= 0, JSON.stringify(pane.text));
      assert.equal(pane.text[at + 1], `${pane.rows} ${pane.cols}`, 'the shell has the pane\'s size');
      assert.equal(pane.text[at + 2], folder);

      const log = fs.readFileSync(logFile(app.dirs), 'utf8');
      assert.match(log, /terminal da primeira aba iniciado antes da página: perfil bash/);
      const claimed = /terminal da primeira aba entregue à página: sessão (\S+)/.exec(log);
      assert.ok(claimed, log);
      const started = [...log.matchAll(/sessão (\S+) iniciada/g)].map((m) => m[1]);
      assert.deepEqual(started, [claimed[1]], 'one shell, the one started ahead');
    },
    {
      args: ['-d', folder],
      prepare: prepareSettings(bashSettings({ prompt: PROMPT, terminal: { renderer: 'dom' } })),
    },
  );
});
