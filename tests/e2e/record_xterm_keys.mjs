// Records what xterm sends for the key table (key_table.mjs): runs Debian's xterm on a
// display of its own under openbox with tty_bytes.sh in it, presses each group's keys with
// real X events, and prints every key whose bytes differ from the table's, with the bytes
// xterm sent. No output but the summary means the table is xterm's. Run by hand, not by
// the test command; needs Debian's xterm (apt-get install xterm).
//
//   node tests/e2e/record_xterm_keys.mjs
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { testDisplay } from './display.mjs';
import { KEY_GROUPS } from './key_table.mjs';
import { pressTable } from './key_presses.mjs';
import { until } from './poll.mjs';
import { xtool } from './x11.mjs';

const READER = path.join(path.dirname(fileURLToPath(import.meta.url)), 'tty_bytes.sh');

async function xtermWindow(display, pid) {
  return until(async () => {
    const found = await xtool(display, 'xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).catch(() => '');
    return found.trim().split('\n')[0] || null;
  }, 'the xterm window');
}

const display = await testDisplay();
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'xterm-keys-'));
let differ = 0;
try {
  for (const group of KEY_GROUPS) {
    const out = path.join(dir, 'bytes');
    const xterm = spawn(
      'xterm',
      ['-geometry', '80x24', '-xrm', 'XTerm*metaSendsEscape: true', '-e', 'bash', READER, out, ...group.modes],
      { env: { ...process.env, DISPLAY: display, LANG: 'C.UTF-8' }, stdio: 'ignore' },
    );
    try {
      const id = await xtermWindow(display, xterm.pid);
      await xtool(display, 'xdotool', ['windowactivate', '--sync', id]);
      const sent = await pressTable(
        { display, key: (...keys) => xtool(display, 'xdotool', ['key', '--delay', '12', '--', ...keys]) },
        out,
        group.keys.map(([key]) => key),
      );
      group.keys.forEach(([key, expected], i) => {
        if (sent[i] === expected) return;
        differ++;
        console.log(`${group.name}: ['${key}', '${sent[i]}'] (the table has ${JSON.stringify(expected)})`);
      });
    } finally {
      xterm.kill();
    }
  }
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
console.log(`${differ} keys differ from the table`);
process.exit(differ === 0 ? 0 : 1);
