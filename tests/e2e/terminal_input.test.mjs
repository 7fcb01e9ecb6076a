// What programs in the real app read, under real X input (xdotool on openbox), read by a
// small program in the shell (tty_bytes.sh): every key of the key table sends xterm's bytes
// (key_table.mjs, recorded from xterm); F2 renames at the shell prompt and opens htop's
// setup screen while htop runs; a click in a program that asked for X10 mouse reports
// or normal ones reaches it with its cell, the column past 95 (a byte above 127) included.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { KEY_GROUPS } from './key_table.mjs';
import { pressTable } from './key_presses.mjs';
import { FOCUSED_ROWS, focusedTerminal, screenShows, TERMINAL_FOCUSED } from './page.mjs';
import { until } from './poll.mjs';

const READER = path.join(path.dirname(fileURLToPath(import.meta.url)), 'tty_bytes.sh');
const PROMPT = 'keys$ ';
// The DOM renderer, so that the screen's rows are there to be read.
const options = { prepare: prepareSettings(bashSettings({ prompt: PROMPT, terminal: { renderer: 'dom' } })) };

/** Starts the byte reader in the focused terminal with the modes; resolves to its output file once it reads. */
async function startReader(app, win, name, modes) {
  const out = path.join(app.dirs.root, name);
  await win.type(`bash '${READER}' '${out}' ${modes.join(' ')}\n`);
  await until(() => fs.existsSync(`${out}.ready`), 'the byte reader to start');
  return out;
}

/** Waits for a row that holds the shell's prompt and nothing else (a program has ended). */
function promptAgain(app, after) {
  return app.waitFor(
    `[...document.querySelectorAll('${FOCUSED_ROWS} > div')].some((row) => row.textContent.trim() === ${JSON.stringify(PROMPT.trim())})`,
    `the prompt after ${after}`,
  );
}

/** Ends the reader (Ctrl+D) and waits for the shell's prompt after it. */
async function endReader(app, win) {
  await win.key('ctrl+d');
  await promptAgain(app, 'the byte reader');
}

test('every key of the table sends what xterm sends, in each terminal mode', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await screenShows(app, PROMPT.trim());
      for (const [index, group] of KEY_GROUPS.entries()) {
        const out = await startReader(app, win, `keys-${index}`, group.modes);
        const sent = await pressTable(win, out, group.keys.map(([key]) => key));
        const table = group.keys.map(([key], i) => [key, sent[i]]);
        assert.deepEqual(table, group.keys, `${group.name}: the keys whose bytes differ from xterm's`);
        await endReader(app, win);
      }
      assert.equal(await app.execute(`return document.querySelector('.tab__rename') === null`), true, 'no key opened the rename field');
    },
    options,
  ));

test("F2 renames the tab at the shell prompt and opens htop's setup screen while htop runs", (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await screenShows(app, PROMPT.trim());
      await win.key('F2');
      await app.waitFor(`document.activeElement?.matches('.tab__rename')`, 'the rename field');
      await win.key('Escape');
      await app.waitFor(`document.querySelector('.tab__rename') === null && ${TERMINAL_FOCUSED}`, 'the terminal to have the focus again');

      await win.type('htop\n');
      await screenShows(app, 'F10Quit');
      await win.key('F2');
      await screenShows(app, 'Display options');
      assert.equal(await app.execute(`return document.querySelector('.tab__rename') === null`), true, 'F2 went to htop, not to the tab');
      await win.key('F10', 'F10');
      await promptAgain(app, 'htop');
    },
    options,
  ));

test('a click in a program that asked for X10 or normal mouse reports reaches it with its cell', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await screenShows(app, PROMPT.trim());
      // Column 100 and row 5, counted from 1: the column's byte (32 + 100) is above 127.
      const cell = await app.execute(`
        const pane = document.querySelector('.terminal-view.is-focused');
        const screen = pane.querySelector('.xterm-screen').getBoundingClientRect();
        const area = pane.querySelector('.xterm-helper-textarea').style;
        const w = parseFloat(area.width), h = parseFloat(area.height);
        return { cols: Math.floor(screen.width / w), x: screen.left + w * 99.5, y: screen.top + h * 4.5 };`);
      assert.ok(cell.cols >= 100, `the terminal has ${cell.cols} columns`);
      // X10 reports the press; the normal mode the press and the release (button 3 + 32).
      for (const [mode, report] of [
        ['x10-mouse', '1b 5b 4d 20 84 25'],
        ['normal-mouse', '1b 5b 4d 20 84 25 1b 5b 4d 23 84 25'],
      ]) {
        const out = await startReader(app, win, mode, [mode]);
        await win.click({ x: cell.x, y: cell.y });
        await until(() => fs.readFileSync(out, 'utf8').trim() === report, `the ${mode} report of the click`);
        await endReader(app, win);
      }
    },
    options,
  ));
