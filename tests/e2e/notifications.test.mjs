// Desktop notifications in the real app, on a private session bus with the tests' own
// notification service: a command that ran longer than the threshold ends in a hidden tab
// and sends one notification naming that tab; activating it brings the window up and
// shows and focuses the tab; a program's OSC 9 in a hidden tab sends one too. The shell
// runs with its integration (no --norc) in the test's home, and each command waits for a
// file the test creates once its tab is hidden, so nothing depends on how long anything takes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { BASH, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { startNotificationBus } from './notification_bus.mjs';
import { activeTab, focusedTerminal, screenShows, tabCount, TERMINAL_FOCUSED } from './page.mjs';
import { until } from './poll.mjs';
import { otherWindow } from './x11.mjs';

const ENGLISH = { LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: 'en_US.UTF-8' };

// Bash with its own start-up files, so that the app's integration applies.
const settings = {
  version: 1,
  general: { defaultProfile: 'bash', notifyAfterSeconds: 2 },
  profiles: [{ ...BASH, args: [], env: { PS1: '$ ' } }],
};

const titleOf = (app, n) => app.execute(`return document.querySelector('.tab:nth-child(${n}) .tab__title').textContent`);

async function newTab(app, win, count) {
  await win.key('ctrl+shift+t');
  await app.waitFor(`${tabCount(count)} && ${activeTab(count - 1)} && ${TERMINAL_FOCUSED}`, `tab ${count}`);
}

async function showTab(app, win, n) {
  await win.key(`ctrl+${n}`);
  await app.waitFor(`${activeTab(n - 1)} && ${TERMINAL_FOCUSED}`, `tab ${n} shown`);
}

// Types a command that prints WAITING, waits for the file, then runs then; resolves once
// the shell waits.
async function armCommand(app, win, file, then) {
  await win.type(`printf 'WAIT%s\\n' ING; until [ -e '${file}' ]; do sleep 0.05; done; ${then}\n`);
  await screenShows(app, 'WAITING');
}

test('a long command in a hidden tab and a program’s OSC 9 each notify; activating shows the tab', async (t) => {
  const bus = await startNotificationBus();
  try {
    await withApp(
      t,
      async (app) => {
        const [long, hello] = [path.join(app.dirs.root, 'long'), path.join(app.dirs.root, 'hello')];
        const win = await focusedTerminal(app);
        await newTab(app, win, 2);
        // Longer than the threshold whenever the file comes: the sleep alone is.
        await armCommand(app, win, long, 'sleep 3');
        await showTab(app, win, 1);
        fs.writeFileSync(long, '');
        const [first] = await bus.waitForShown(1);
        assert.equal(first.summary, await titleOf(app, 2));
        assert.match(first.body, /^Command finished after \d+ s$/);
        assert.equal(first.app_name, 'Tevra Terminal');
        assert.ok(first.actions.includes('default'), `a default action, got ${JSON.stringify(first.actions)}`);

        // The user is in another program and clicks the notification.
        const other = await otherWindow(app.display);
        try {
          await app.waitFor('!document.hasFocus()', 'the page to lose the focus');
          await bus.activate(first.id);
          await app.waitFor(`${activeTab(1)} && ${TERMINAL_FOCUSED} && document.hasFocus()`, 'tab 2 shown and focused');
          await until(() => win.isActive(), 'the app window to be the active one');
        } finally {
          await other.close();
        }

        await newTab(app, win, 3);
        await armCommand(app, win, hello, `printf '\\e]9;hello\\a'`);
        await showTab(app, win, 1);
        fs.writeFileSync(hello, '');
        const shown = await bus.waitForShown(2);
        // The long command sent one notification, and OSC 9 the next.
        assert.deepEqual(
          shown.map(({ summary, body }) => [summary, body]),
          [[first.summary, first.body], [await titleOf(app, 3), 'hello']],
        );
      },
      { prepare: prepareSettings(settings), env: { ...ENGLISH, ...bus.env } },
    );
  } finally {
    await bus.stop();
  }
});
