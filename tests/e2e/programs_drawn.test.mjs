// What programs' output looks like in the real app, read from screenshots: text after emoji
// sequences stands in the column the program counted, a tmux window split in two shows an
// unbroken border between its panes, and an underline saved and restored with the cursor
// (ESC 7 / ESC 8) is drawn.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { ARTIFACTS, withApp } from './harness.mjs';
import { focusedTerminal } from './page.mjs';
import { cellPixels } from './panes.mjs';
import { until } from './poll.mjs';

/** The app with a bash tab drawn by the DOM renderer, its window focused; runs body(app, win). */
function withShell(t, body) {
  return withApp(t, async (app) => body(app, await focusedTerminal(app)), {
    prepare: prepareSettings(bashSettings({ terminal: { renderer: 'dom' } })),
  });
}

/** Writes a script (printf's escapes) into the app's folder and runs it in the shell. */
async function runScript(app, win, name, text) {
  const file = path.join(app.dirs.root, `${name}.sh`);
  fs.writeFileSync(file, text);
  await win.type(`bash '${file}'\n`);
}

const differs = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 90;
const magenta = ([r, g, b]) => r > 180 && g < 80 && b > 180;

/** The leftmost x (screenshot pixels, from the area's left) of a pixel that is, in each cell row of shot. */
function leftmost(shot, rows, is) {
  return rows.map((row) => {
    let found = Infinity;
    const top = Math.round(row * shot.cell.h);
    for (let y = top; y < Math.round((row + 1) * shot.cell.h); y++) {
      for (let x = 0; x < shot.width; x++) if (is(shot.rgb[y * shot.width + x])) found = Math.min(found, x);
    }
    return found;
  });
}

test('text after an emoji with a skin tone and a joined family stands in the column the program counted', (t) =>
  withShell(t, async (app, win) => {
    // wcwidth counts 👍🏽 as 2 + 2 cells and 👨‍👩‍👧 as 2 + 2 + 2: both rows put the X at column 10.
    await runScript(
      app,
      win,
      'emoji',
      String.raw`printf '\e[H\e[2J\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7\e[38;2;255;0;255mX\e[0m\n0123456789\e[38;2;255;0;255mX\e[0m\n'` + '\n',
    );
    let shot;
    let columns;
    await until(async () => {
      shot = await cellPixels(app, { col: 0, row: 0, cols: 20, rows: 2 });
      columns = leftmost(shot, [0, 1], magenta);
      return columns.every(Number.isFinite);
    }, 'both rows drawn with their X');
    await app.screenshot(path.join(ARTIFACTS, 'programs-drawn-emoji.png'));
    assert.ok(Math.abs(columns[0] - columns[1]) < shot.cell.w / 2, `the X after the emoji at x ${columns[0]}, below it at x ${columns[1]}`);
    assert.ok(Math.abs(columns[1] - 10 * shot.cell.w) < shot.cell.w, `the X at x ${columns[1]}, column 10 starts at ${10 * shot.cell.w}`);
  }));

test('a tmux window split in two shows an unbroken border between its panes', (t) =>
  withShell(t, async (app, win) => {
    const socket = path.join(app.dirs.root, 'tmux.sock');
    await win.type(`tmux -S '${socket}' -f /dev/null new-session \\; split-window -h\n`);
    // The border's column: the one of the middle columns with ink in the most pixel rows.
    let border = null;
    await until(async () => {
      const probe = await cellPixels(app, { col: 0, row: 0, cols: 1, rows: 1 });
      const middle = Math.floor((probe.grid.cols - 1) / 2);
      const rows = probe.grid.rows - 1; // above tmux's status line
      const shot = await cellPixels(app, { col: middle - 2, row: 0, cols: 5, rows });
      const ground = shot.rgb[shot.width - 1];
      let best = { x: -1, count: 0 };
      for (let x = 0; x < shot.width; x++) {
        let count = 0;
        for (let y = 0; y < shot.height; y++) if (differs(shot.rgb[y * shot.width + x], ground)) count++;
        if (count > best.count) best = { x, count };
      }
      // Drawn once the border reaches from the first row to the last.
      if (best.count < shot.height / 2) return false;
      const gaps = [];
      for (let y = 1; y < shot.height - 1; y++) {
        const inked = [-1, 0, 1].some((dx) => differs(shot.rgb[y * shot.width + best.x + dx], ground));
        if (!inked) gaps.push(y);
      }
      border = { x: best.x, height: shot.height, gaps, cell: shot.cell };
      return true;
    }, 'the border between the panes');
    await app.screenshot(path.join(ARTIFACTS, 'programs-drawn-tmux.png'));
    await win.type(`tmux -S '${socket}' kill-server\n`);
    assert.deepEqual(border.gaps, [], `the border has gaps at pixel rows ${border.gaps.join(', ')} (cell height ${border.cell.h})`);
  }));

test('an underline saved and restored with the cursor (ESC 7 / ESC 8) is drawn', (t) =>
  withShell(t, async (app, win) => {
    // Row 0: underline set, saved, reset, restored: x underlined. Row 1: a plain x.
    await runScript(app, win, 'underline', String.raw`printf '\e[H\e[2J\e[4m\e7\e[0m\e8x\e[0m\nx\n'` + '\n');
    // The pixel rows of the x's cell whose ink spans most of the cell's width: an underline's.
    const underlineRows = (shot, row) => {
      const ground = shot.rgb[shot.width * shot.height - 1];
      let rows = 0;
      for (let y = Math.round(row * shot.cell.h); y < Math.round((row + 1) * shot.cell.h); y++) {
        let inked = 0;
        for (let x = 0; x < shot.width; x++) if (differs(shot.rgb[y * shot.width + x], ground)) inked++;
        if (inked >= shot.width * 0.8) rows++;
      }
      return rows;
    };
    let counts = [];
    await until(async () => {
      const shot = await cellPixels(app, { col: 0, row: 0, cols: 1, rows: 3 });
      counts = [underlineRows(shot, 0), underlineRows(shot, 1)];
      return counts[0] > 0;
    }, 'the underlined x').catch(() => {});
    await app.screenshot(path.join(ARTIFACTS, 'programs-drawn-underline.png'));
    assert.ok(counts[0] > 0, `no underline below the restored x (${counts})`);
    assert.equal(counts[1], 0, 'the plain x has no underline');
  }));
