// The folder follows the user in the real app: after `cd /tmp` in a shell that does not
// tell its folder, "Duplicate tab" from the tab menu opens a tab of the same profile in
// /tmp, and with "New tabs open in" set to the active terminal's folder so does a new tab.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { ENTER, typeInActive } from './elements.mjs';
import { withApp } from './harness.mjs';
import { TERMINAL_FOCUSED, activeTab, focusedTerminal, tabCount } from './page.mjs';
import { fileHolds } from './poll.mjs';

const ENGLISH = { LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: 'en_US.UTF-8' };

// The active shell moves to /tmp; done once it has written what only the shell computes there.
async function cdToTmp(app) {
  const moved = path.join(app.dirs.root, 'moved.txt');
  await typeInActive(app, `cd /tmp && echo "in-$PWD" > '${moved}'${ENTER}`);
  await fileHolds(moved, 'in-/tmp\n');
}

// The folder of the shell in the active tab, as it writes it itself.
async function activeFolderIs(app, folder) {
  await app.waitFor(TERMINAL_FOCUSED, 'the new terminal to have the focus');
  const file = path.join(app.dirs.root, `pwd-${Date.now()}.txt`);
  await typeInActive(app, `pwd > '${file}'${ENTER}`);
  await fileHolds(file, `${folder}\n`);
}

test('Duplicate tab opens the same profile in the folder the shell went to', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await cdToTmp(app);
      await win.click('.tab.is-active', { button: 3 });
      await app.waitFor(`document.activeElement?.matches('.context-menu__item')`, 'the tab menu');
      const item = await app.execute(`const items = [...document.querySelectorAll('.context-menu__item')];
        const i = items.findIndex((el) => el.textContent.includes('Duplicate tab'));
        if (i >= 0) items[i].setAttribute('data-test-duplicate', '');
        return i;`);
      assert.ok(item >= 0, 'the tab menu has "Duplicate tab"');
      await win.click('[data-test-duplicate]');
      await app.waitFor(`${tabCount(2)} && ${activeTab(1)}`, 'the duplicate, active');
      const titles = await app.execute(`return [...document.querySelectorAll('.tab')].map((el) => el.textContent)`);
      assert.match(titles[1], /Bash 2/, `a tab of the same profile, got ${JSON.stringify(titles)}`);
      await activeFolderIs(app, '/tmp');
    },
    { prepare: prepareSettings(bashSettings()), env: ENGLISH },
  ));

for (const { name, general, folder } of [
  { name: 'with "New tabs open in" the active terminal\'s folder, a new tab opens where the shell is',
    general: { newTabFolder: 'active' }, folder: () => '/tmp' },
  { name: 'by default a new tab opens in the profile\'s folder', general: {}, folder: (app) => fs.realpathSync(app.dirs.home) },
]) {
  test(name, (t) =>
    withApp(
      t,
      async (app) => {
        const win = await focusedTerminal(app);
        await cdToTmp(app);
        await win.click('.split-button__main');
        await app.waitFor(`${tabCount(2)} && ${activeTab(1)}`, 'the new tab, active');
        await activeFolderIs(app, folder(app));
      },
      { prepare: prepareSettings(bashSettings({ general })), env: ENGLISH },
    ));
}
