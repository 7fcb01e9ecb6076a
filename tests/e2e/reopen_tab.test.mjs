// Reopening a closed tab in the real app under real X input: the tab comes back at its
// place with a new shell in the folder its old shell was in when it closed, and what its
// terminal showed (scroll-back included) stands above the new prompt under a line saying
// the session was restored.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { loadCatalog } from './catalogs.mjs';
import { withApp } from './harness.mjs';
import { FOCUSED_ROWS, TERMINAL_FOCUSED, activeTab, focusedTerminal, screenShows, tabCount } from './page.mjs';
import { fileMatching } from './poll.mjs';

const ROWS = `[...document.querySelectorAll('${FOCUSED_ROWS} > div')].map((row) => row.textContent.trimEnd())`;

test("a closed tab reopens at its place, in its shell's last folder, its scroll-back above the new prompt", async (t) => {
  const restored = (await loadCatalog('en-US')).terminal.restored;
  return withApp(
    t,
    async (app) => {
      // The first tab opens in the home folder; its shell leaves it for /tmp.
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
      await win.type('pwd > "$HOME/here.txt"\n');
      const file = path.join(app.dirs.home, 'here.txt');
      await fileMatching(file, (content) => content.endsWith('\n'), 'a line from pwd');
      assert.equal(fs.realpathSync(fs.readFileSync(file, 'utf8').trim()), fs.realpathSync('/tmp'));

      // The old output, the separator, then the new shell's prompt and what was typed in it
      // (the echo is drawn once the widget's next frame comes, which may be after pwd ran).
      await screenShows(app, 'pwd > "$HOME/here.txt"');
      const rows = await app.execute(`return ${ROWS}`);
      const separator = rows.findIndex((row) => row.includes(restored));
      assert.deepEqual(rows.slice(separator - 5, separator - 1), ['298', '299', '300', 'done-42'], rows.join('\n'));
      assert.match(rows[separator + 1], /pwd > "\$HOME\/here\.txt"$/);
      // The beginning of the output is in the scroll-back.
      await win.key(...Array.from({ length: 20 }, () => 'shift+Prior'));
      await app.waitFor(`${ROWS}.join('\\n').includes('done-$((40+2))\\n1\\n2\\n3\\n')`, 'the first numbers at the top of the scroll-back');

      // Closed and reopened again, it shows one separator, the newest, below the last prompt.
      await win.key('ctrl+shift+w');
      await app.waitFor(`${tabCount(1)} && ${TERMINAL_FOCUSED}`, 'the reopened tab closed');
      await win.key('ctrl+shift+z');
      await app.waitFor(`${tabCount(2)} && ${activeTab(0)} && ${TERMINAL_FOCUSED}`, 'the tab reopened again');
      await win.type('echo again-$((1+1))\n');
      await screenShows(app, 'again-2');
      const again = await app.execute(`return ${ROWS}`);
      assert.equal(again.filter((row) => row.includes(restored)).length, 1, again.join('\n'));
      const newest = again.findIndex((row) => row.includes(restored));
      assert.match(again[newest - 1], /^\$ ?$/, again.join('\n'));
      assert.match(again[newest - 2], /pwd > "\$HOME\/here\.txt"$/, again.join('\n'));
    },
    { prepare: prepareSettings(bashSettings({ prompt: '$ ', terminal: { renderer: 'dom' } })) },
  );
});
