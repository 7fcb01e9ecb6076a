// Pasting in the real app with real X input (xdotool, xclip on openbox), at a bash
// prompt: what a paste may carry, text other programs put on the clipboard pasted with
// a right click, the primary selection pasted with the middle button and set by
// selecting text in a terminal, and no paste at all from a middle click on the tab bar.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { FOCUSED_ROWS, focusedTerminal, screenShows, TERMINAL_FOCUSED } from './page.mjs';
import { fileHolds, fileMatching, until } from './poll.mjs';
import { readSelection, writeSelection } from './x11.mjs';

const PANE = '.terminal-view.is-focused .terminal-host';

// Bash, whose line editor turns bracketed paste on, with no start files of its own; the
// DOM renderer, so that the screen's rows are there to be read.
const bashOnly = { prepare: prepareSettings(bashSettings({ terminal: { renderer: 'dom' } })) };

/** The app with its terminal focused at a bash prompt, and its window active. */
async function atPrompt(app) {
  const win = await focusedTerminal(app);
  // The prompt is there once a command has run.
  const ready = path.join(app.dirs.root, 'ready');
  await win.type(`: > '${ready}'\n`);
  await until(() => fs.existsSync(ready), 'the shell to run a command');
  return win;
}

test('a pasted end of bracketed paste does not run what follows it', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await atPrompt(app);
      const touched = path.join(app.dirs.root, 'touched');
      const marker = path.join(app.dirs.root, 'marker');
      await writeSelection(app.display, 'clipboard', `true\x1b[201~; touch '${touched}'\n`);
      await win.key('shift+Insert');
      // The pasted text waits on the command line; quoting it into a file shows it arrived
      // (an escaped paste would have run already and left an empty line to quote).
      await win.key('ctrl+a');
      await win.type("printf %s '");
      await win.key('ctrl+e');
      await win.type(`' > '${marker}'\n`);
      await fileMatching(marker, (content) => content.startsWith(`true[201~; touch ${touched}`), 'the pasted line');
      assert.equal(fs.existsSync(touched), false, 'the pasted command ran');
    },
    bashOnly,
  ));

test('a right click pastes the text another program copied', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await atPrompt(app);
      const file = path.join(app.dirs.root, 'right.txt');
      await writeSelection(app.display, 'clipboard', `echo right-$((6*7)) > '${file}'`);
      await win.click(PANE, { button: 3 });
      // The read goes to the other program and back: Return waits for the pasted line.
      await screenShows(app, 'right-$((6*7))');
      await win.key('Return');
      await fileHolds(file, 'right-42\n');
    },
    bashOnly,
  ));

test('the middle button pastes the primary selection, once; text selected in the terminal becomes it', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await atPrompt(app);
      const file = path.join(app.dirs.root, 'primary.txt');
      const other = path.join(app.dirs.root, 'clipboard.txt');
      await writeSelection(app.display, 'clipboard', `echo clipboard > '${other}'`);
      await writeSelection(app.display, 'primary', `echo primary-$((6*7)) >> '${file}'`);
      await win.click(PANE, { button: 2 });
      await screenShows(app, 'primary-$((6*7))');
      await win.key('Return');
      // Pasted twice, the line would append twice the words or name another file.
      await fileHolds(file, 'primary-42\n');
      assert.equal(fs.existsSync(other), false, 'the clipboard was pasted');

      await win.type('clear; echo SELECT-ME\n');
      const firstRow = `document.querySelector('${FOCUSED_ROWS}').firstElementChild`;
      await app.waitFor(`${firstRow}.textContent.trim() === 'SELECT-ME'`, 'the word on the first row');
      // A drag along the first row, from its first cell to past the word.
      const { left, right, row } = await app.execute(
        `const r = ${firstRow}.getBoundingClientRect(); return { left: r.left, right: r.right, row: r.top + r.height / 2 };`,
      );
      await win.moveTo({ x: left + 1, y: row });
      await win.mouseDown(1);
      await win.moveTo({ x: (left + right) / 2, y: row });
      await win.moveTo({ x: right - 1, y: row });
      await win.mouseUp(1);
      await until(async () => (await readSelection(app.display, 'primary')) === 'SELECT-ME', 'the primary selection to hold the selected word');
    },
    bashOnly,
  ));

test('a middle click on the tab bar or an inactive tab pastes nothing into the terminal', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await atPrompt(app);
      // Without bracketed paste a pasted line feed runs the line at once.
      const unbracketed = path.join(app.dirs.root, 'unbracketed');
      await win.type(`bind 'set enable-bracketed-paste off'; : > '${unbracketed}'\n`);
      await until(() => fs.existsSync(unbracketed), 'bracketed paste to be off');
      const pasted = path.join(app.dirs.root, 'pasted.txt');
      await writeSelection(app.display, 'clipboard', `echo clipboard >> '${pasted}'\n`);
      await writeSelection(app.display, 'primary', `echo primary >> '${pasted}'\n`);

      await win.click('.tab-bar__spacer', { button: 2 });

      // A second tab, then the first one active again: the middle click closes the other.
      await win.key('ctrl+shift+t');
      await app.waitFor(`document.querySelectorAll('.tab').length === 2 && document.querySelectorAll('.terminal-view .xterm').length === 2`, 'a second tab');
      await win.click('.tab:first-child');
      await app.waitFor(`document.querySelector('.tab:first-child').classList.contains('is-active') && ${TERMINAL_FOCUSED}`, 'the first tab active');
      await win.click('.tab:not(.is-active)', { button: 2 });
      await app.waitFor(`document.querySelectorAll('.tab').length === 1`, 'the inactive tab to close');

      // Whatever a middle click put into the shell would come before these keys.
      const typed = path.join(app.dirs.root, 'typed.txt');
      await win.type(`echo typed > '${typed}'\n`);
      await fileHolds(typed, 'typed\n');
      assert.equal(fs.existsSync(pasted), false, 'a middle click pasted into the terminal');
      assert.equal(await app.execute(`return document.querySelector('.modal') === null`), true, 'a paste question is shown');
    },
    bashOnly,
  ));
