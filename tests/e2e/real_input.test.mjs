// The real app under real X input (xdotool, xclip, wmctrl on openbox): the keyboard focus is
// the window manager's and the page's own, not the driver's.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { withApp } from './harness.mjs';
import { focusedTerminal } from './page.mjs';
import { fileHolds } from './poll.mjs';
import { readSelection, writeSelection } from './x11.mjs';

test('keys typed on the keyboard reach the shell of the focused terminal', (t) =>
  withApp(t, async (app) => {
    const win = await focusedTerminal(app);
    const file = path.join(app.dirs.root, 'typed.txt');
    await win.type(`echo typed-$((6*7)) > '${file}'\n`);
    await fileHolds(file, 'typed-42\n');
  }));

test('text another program copied is pasted with Shift+Insert, also after a minimize and restore', (t) =>
  withApp(t, async (app) => {
    const win = await focusedTerminal(app);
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
