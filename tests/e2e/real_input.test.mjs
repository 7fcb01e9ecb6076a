// The real app under real X input (xdotool, xclip, wmctrl on openbox): the keyboard focus is
// the window manager's and the page's own, not the driver's.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { withApp } from './harness.mjs';
import { until } from './poll.mjs';
import { readSelection, writeSelection } from './x11.mjs';

const terminalFocused = `document.activeElement === document.querySelector('.terminal-view.is-focused .xterm-helper-textarea')`;

/** Waits until file holds exactly text (the shell writes it when the command has run). */
function fileHolds(file, text) {
  return until(() => fs.existsSync(file) && fs.readFileSync(file, 'utf8') === text, `${file} to hold ${JSON.stringify(text)}`);
}

test('keys typed on the keyboard reach the shell of the focused terminal', (t) =>
  withApp(t, async (app) => {
    await app.waitFor(terminalFocused, 'the first terminal to have the focus');
    const win = await app.window();
    await win.activate();
    const file = path.join(app.dirs.root, 'typed.txt');
    await win.type(`echo typed-$((6*7)) > '${file}'\n`);
    await fileHolds(file, 'typed-42\n');
  }));

test('text another program copied is pasted with Shift+Insert, also after a minimize and restore', (t) =>
  withApp(t, async (app) => {
    await app.waitFor(terminalFocused, 'the first terminal to have the focus');
    const win = await app.window();
    await win.activate();
    const file = path.join(app.dirs.root, 'pasted.txt');
    const command = `echo pasted-$((6*7)) > '${file}'`;
    await writeSelection(app.display, 'clipboard', command);
    assert.equal(await readSelection(app.display, 'clipboard'), command);

    await win.minimize();
    assert.equal(await win.isActive(), false);
    await win.restore();
    await win.key('shift+Insert', 'Return');
    await fileHolds(file, 'pasted-42\n');
  }));
