// Reordering tabs with a real pointer drag (xdotool under openbox): the first of three
// tabs dropped on the third gives second, third, first; the panes are the same elements
// as before, each still shows what its shell printed, and each tab still talks to the
// same shell.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { TERMINAL_FOCUSED } from './page.mjs';
import { promptsDrawn } from './panes.mjs';
import { until } from './poll.mjs';

const PROMPT = 'ready$ ';

const order = (app) => app.execute(`return [...document.querySelectorAll('.tab')].map((t) => t.dataset.tabId)`);
const tab = (id) => `.tab[data-tab-id="${id}"]`;

/** Shows the tab with one real click and waits until its terminal has the keyboard. */
async function show(app, win, id) {
  await win.click(tab(id));
  await app.waitFor(`document.querySelector('.terminal-view.is-focused')?.dataset.tabId === '${id}'`, `tab ${id} focused`);
  await app.waitFor(TERMINAL_FOCUSED, `terminal ${id} focused`);
}

/** Has the focused terminal's shell write its process id to file; resolves to it. */
async function shellPid(win, file) {
  await win.type(`echo $$ > '${file}'\n`);
  return until(() => fs.existsSync(file) && /^\d+\n$/.test(fs.readFileSync(file, 'utf8')) && fs.readFileSync(file, 'utf8'), file);
}

test('the first of three tabs dragged onto the third: second, third, first, every pane kept', (t) =>
  withApp(
    t,
    async (app) => {
      await app.waitFor(`document.querySelectorAll('.tab').length === 1`, 'the first tab');
      const win = await app.window();
      await win.activate();
      for (const count of [2, 3]) {
        // The button moves along as tabs are added: find it again only once it has.
        await win.click('.split-button__main');
        await app.waitFor(`document.querySelectorAll('.tab').length === ${count}`, `${count} tabs`);
      }
      await app.waitFor(`document.querySelectorAll('.terminal-view .xterm-screen').length === 3`, 'three terminals');
      const ids = await order(app);

      const pids = [];
      for (const [n, id] of ids.entries()) {
        await show(app, win, id);
        pids.push(await shellPid(win, path.join(app.dirs.root, `before-${n}`)));
      }
      await app.execute(
        `window.__panes = arguments[0].map((id) => document.querySelector('.terminal-view[data-tab-id="' + id + '"]'))`,
        ids,
      );

      // Press on the first tab, move onto the third until it shows the drop line, release.
      await win.moveTo(tab(ids[0]));
      await win.mouseDown();
      const target = await win.point(tab(ids[2]));
      let step = 0;
      await until(async () => {
        step += 1;
        await win.moveTo({ x: target.x - 12 + (step % 8) * 3, y: target.y });
        return app.execute(`return document.querySelector(arguments[0]).classList.contains('is-drop-target')`, tab(ids[2]));
      }, 'the drop line on the third tab');
      await win.mouseUp();
      await app.waitFor(`document.querySelector('.tab:last-child')?.dataset.tabId === '${ids[0]}'`, 'the first tab to be last');

      assert.deepEqual(await order(app), [ids[1], ids[2], ids[0]]);
      assert.deepEqual(await app.execute(`return document.querySelectorAll('.is-drop-target').length`), 0);
      assert.deepEqual(
        await app.execute(
          `return arguments[0].map((id, n) => window.__panes[n] === document.querySelector('.terminal-view[data-tab-id="' + id + '"]'))`,
          ids,
        ),
        [true, true, true],
        'the same pane elements',
      );
      for (const [n, id] of ids.entries()) {
        // One click per tab: a second one on the same spot could make a double click.
        await show(app, win, id);
        // The command line printed before the move, then the prompt on the next row.
        const [seen] = await promptsDrawn(app, [id], PROMPT);
        assert.equal(seen.cursor.row, 1, `pane ${n + 1}: the earlier output is still there`);
        assert.equal(await shellPid(win, path.join(app.dirs.root, `after-${n}`)), pids[n], `tab ${n + 1}: the same shell`);
      }
    },
    { prepare: prepareSettings(bashSettings({ prompt: PROMPT })) },
  ));
