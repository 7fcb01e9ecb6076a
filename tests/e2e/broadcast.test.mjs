// Broadcast input in the grid of the real app under real X input: with three of four cells
// toggled on, a line typed into one of them runs in exactly those three shells, each marked,
// and the fourth gets nothing; the stop action takes every mark away.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { TERMINAL_FOCUSED, activeTab, focusedTerminal, tabCount } from './page.mjs';
import { fileHolds } from './poll.mjs';

const cell = (n) => `.terminal-view:nth-of-type(${n + 1})`;
const MARKED = `[...document.querySelectorAll('.terminal-view')].map((view) => view.classList.contains('is-marked') && view.querySelector('.cell-header__badge') !== null)`;

test('three of four cells on: a typed line runs in exactly the three marked shells', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-broadcast-'));
  const file = (name) => path.join(dir, name);
  return withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      // Each shell has its own N, the number of its cell.
      await win.type(`N=0; cd '${dir}'\n`);
      for (const n of [1, 2, 3]) {
        await win.key('ctrl+shift+t');
        await app.waitFor(`${tabCount(n + 1)} && ${activeTab(n)} && ${TERMINAL_FOCUSED}`, `tab ${n}`);
        await win.type(`N=${n}; cd '${dir}'\n`);
      }
      for (const n of [0, 1, 2]) await win.click(`${cell(n)} .cell-header__broadcast input`);
      await app.waitFor(`JSON.stringify(${MARKED}) === '[true,true,true,false]'`, 'three cells marked');

      // What is typed into the fourth cell stays there.
      await win.click(`${cell(3)} .terminal-host`);
      await app.waitFor(`${activeTab(3)} && ${TERMINAL_FOCUSED}`, 'the fourth cell focused');
      await win.type('echo A > a$N\n');
      await fileHolds(file('a3'), 'A\n');

      await win.click(`${cell(1)} .terminal-host`);
      await app.waitFor(`${activeTab(1)} && ${TERMINAL_FOCUSED}`, 'the second cell focused');
      await win.type('echo B > b$N\n');
      for (const n of [0, 1, 2]) await fileHolds(file(`b${n}`), 'B\n');

      // Had the line reached the fourth shell, it would have run there before this one.
      await win.click(`${cell(3)} .terminal-host`);
      await app.waitFor(`${activeTab(3)} && ${TERMINAL_FOCUSED}`, 'the fourth cell focused again');
      await win.type('echo C > c$N\n');
      await fileHolds(file('c3'), 'C\n');
      assert.deepEqual(fs.readdirSync(dir).sort(), ['a3', 'b0', 'b1', 'b2', 'c3']);

      await win.key('Escape');
      assert.deepEqual(await app.execute(`return ${MARKED}`), [true, true, true, false], 'Escape leaves broadcast on');
      await win.key('ctrl+shift+b');
      await app.waitFor(`${MARKED}.every((marked) => !marked) && document.querySelectorAll('.cell-header__broadcast input:checked').length === 0`, 'every mark gone');
    },
    { prepare: prepareSettings(bashSettings({ prompt: '$ ', terminal: { renderer: 'dom' }, layout: { viewMode: 'grid' } })) },
  ).finally(() => fs.rmSync(dir, { recursive: true, force: true }));
});
