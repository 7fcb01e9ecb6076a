// Reopening a closed tab in the real app under real X input: the tab comes back at its
// place with a new shell in its folder, and what its terminal showed (scroll-back included)
// stands above the new prompt under a line saying the session was restored.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { loadCatalog } from './catalogs.mjs';
import { withApp } from './harness.mjs';
import { FOCUSED_ROWS, TERMINAL_FOCUSED, activeTab, focusedTerminal, screenShows, tabCount } from './page.mjs';
import { fileMatching } from './poll.mjs';

const ROWS = `[...document.querySelectorAll('${FOCUSED_ROWS} > div')].map((row) => row.textContent.trimEnd())`;

test('a closed tab reopens at its place, in its folder, its scroll-back above the new prompt', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-reopen-'));
  const restored = (await loadCatalog('en-US')).terminal.restored;
  return withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await win.type('cd /tmp; seq 1 300; echo done-$((40+2))\n');
      await screenShows(app, 'done-42');
      // A second tab after it, so the first is reopened in front of another.
      await win.key('ctrl+shift+t');
      await app.waitFor(`${tabCount(2)} && ${activeTab(1)} && ${TERMINAL_FOCUSED}`, 'a second tab');
      await win.key('ctrl+1');
      await app.waitFor(`${activeTab(0)} && ${TERMINAL_FOCUSED}`, 'the first tab again');
      await win.key('ctrl+shift+w');
      await app.waitFor(`${tabCount(1)} && ${TERMINAL_FOCUSED}`, 'the first tab closed');

      await win.key('ctrl+shift+z');
      await app.waitFor(`${tabCount(2)} && ${activeTab(0)} && ${TERMINAL_FOCUSED}`, 'the tab reopened first, focused');
      await screenShows(app, restored);
      await win.type('pwd > here.txt\n');
      const file = path.join(folder, 'here.txt');
      await fileMatching(file, (content) => content.endsWith('\n'), 'a line from pwd');
      assert.equal(fs.realpathSync(fs.readFileSync(file, 'utf8').trim()), fs.realpathSync(folder));

      // The old output, the separator, then the new shell's prompt and what was typed in it.
      const rows = await app.execute(`return ${ROWS}`);
      const separator = rows.findIndex((row) => row.includes(restored));
      assert.deepEqual(rows.slice(separator - 5, separator - 1), ['298', '299', '300', 'done-42'], rows.join('\n'));
      assert.match(rows[separator + 1], /pwd > here\.txt$/);
      // The beginning of the output is in the scroll-back.
      await win.key(...Array.from({ length: 20 }, () => 'shift+Prior'));
      await app.waitFor(`${ROWS}.join('\\n').includes('done-$((40+2))\\n1\\n2\\n3\\n')`, 'the first numbers at the top of the scroll-back');
    },
    { cwd: folder, prepare: prepareSettings(bashSettings({ prompt: '$ ', terminal: { renderer: 'dom' } })) },
  ).finally(() => fs.rmSync(folder, { recursive: true, force: true }));
});
