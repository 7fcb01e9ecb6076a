// A 64 MiB file `cat` into a terminal arrives whole and in order: every line the page
// received for the session is counted and hashed as it arrives, and the widget's screen
// ends with the file's last lines and the marker printed after it. Output is joined on its
// way to the widget, so a lost, doubled or reordered piece shows in one of the two.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { ENTER, typeInActive } from './elements.mjs';
import { withApp } from './harness.mjs';

const MIB = 64;
const LINE = 79; // 8-digit number, a space, 69 characters and the newline
const LINES = Math.floor((MIB * 1048576) / LINE);
const ALPHABET = 'abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ.,;:-+=()[]{}';

function lineText(n) {
  let text = `${String(n).padStart(8, '0')} `;
  for (let c = 0; c < LINE - 10; c++) text += ALPHABET[(n + c * 7) % ALPHABET.length];
  return text;
}

/** FNV-1a over the UTF-16 units of a text, continued from hash; the page runs the same. */
const FNV = `(hash, text) => {
  for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 16777619) >>> 0;
  return hash;
}`;
const fnv = eval(FNV);

function writeFile(file) {
  const fd = fs.openSync(file, 'w');
  let hash = 2166136261;
  let chunk = '';
  for (let n = 1; n <= LINES; n++) {
    const text = lineText(n);
    hash = fnv(hash, text);
    chunk += `${text}\n`;
    if (chunk.length > 1 << 20) {
      fs.writeSync(fd, chunk);
      chunk = '';
    }
  }
  fs.writeSync(fd, chunk);
  fs.closeSync(fd);
  return hash;
}

test(`${MIB} MiB of output reaches the widget whole and in order`, (t) =>
  withApp(
    t,
    async (app) => {
      const file = path.join(app.dirs.root, 'numbered.txt');
      const expected = writeFile(file);
      assert.equal(fs.statSync(file).size, LINES * LINE);
      await app.waitFor(`document.querySelector('.terminal-view.is-focused .xterm-rows')`, 'the first terminal');

      // Every numbered line of every session's output, as the page receives it.
      await app.execute(`const fnv = ${FNV};
        const seen = (window.__seen = { count: 0, hash: 2166136261, order: true, partial: new Map() });
        const deliver = window.__tevra.deliver;
        window.__tevra.deliver = (batch) => {
          for (const entry of batch) {
            if (entry[0] !== 'c' || entry[3]?.type !== 'data') continue;
            const lines = ((seen.partial.get(entry[1]) ?? '') + entry[3].data).split('\\n');
            seen.partial.set(entry[1], lines.pop());
            for (const raw of lines) {
              // The file's lines are 78 characters; the first one follows the command's echo.
              const line = (raw.endsWith('\\r') ? raw.slice(0, -1) : raw).slice(-78);
              if (!/^\\d{8} /.test(line)) continue;
              seen.count += 1;
              if (Number(line.slice(0, 8)) !== seen.count) seen.order = false;
              seen.hash = fnv(seen.hash, line);
            }
          }
          return deliver(batch);
        };`);

      await typeInActive(app, `cat '${file}'; echo TAIL$((40+2))MARK${ENTER}`);
      await app.waitFor('window.__seen.count > 0', 'the first lines of the file');
      // A bound for a flood that never ends, not a speed goal.
      await app.waitFor(
        `[...document.querySelectorAll('.terminal-view.is-focused .xterm-rows > div')].some((row) => row.textContent.trim() === 'TAIL42MARK')`,
        'the marker after the file',
        20 * 60000,
      );

      const seen = await app.execute('const s = window.__seen; return { count: s.count, hash: s.hash, order: s.order };');
      assert.deepEqual(seen, { count: LINES, hash: expected, order: true });
      // The widget parsed it all: the rows above the marker are the file's last lines.
      const rows = await app.execute(
        `return [...document.querySelectorAll('.terminal-view.is-focused .xterm-rows > div')].map((row) => row.textContent.replace(/\\s+$/, ''));`,
      );
      const marker = rows.indexOf('TAIL42MARK');
      assert.ok(marker >= 3, `the marker below the file's lines: ${JSON.stringify(rows)}`);
      assert.deepEqual(rows.slice(marker - 3, marker), [lineText(LINES - 2), lineText(LINES - 1), lineText(LINES)]);
    },
    {
      // The DOM renderer lets the test read the screen; the output path is the same.
      prepare: prepareSettings(bashSettings({ terminal: { renderer: 'dom' } })),
    },
  ));
