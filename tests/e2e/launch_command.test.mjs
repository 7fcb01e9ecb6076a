// A launch's command and folder in the real app: -e runs a command in the first tab
// under the title given with -T (and its exit shows as a shell's does), a later launch
// with -e opens its command in a new tab of the running window, and a launch from a
// folder without -d opens its tabs there.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { BASH, logFile, writeSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { FOCUSED_ROWS } from './page.mjs';

const ACTIVE_ROWS = `document.querySelector('${FOCUSED_ROWS}')`;
const TAB_TITLES = `[...document.querySelectorAll('.tab .tab__title')].map((t) => t.textContent)`;
const ACTIVE_TITLE = `document.querySelector('.tab.is-active .tab__title')?.textContent`;

/** A bash whose prompt names its folder, as the default profile. */
function bashWithFolderPrompt(dirs) {
  const bash = { ...BASH, env: { PS1: 'in[$PWD]$ ' } };
  writeSettings(dirs, { version: 1, general: { defaultProfile: 'bash' }, terminal: { renderer: 'dom' }, profiles: [bash] });
}

function log(app) {
  return fs.readFileSync(logFile(app.dirs), 'utf8');
}

test('-e runs its command in the first tab, titled from -T, and its exit shows as a shell\'s', (t) =>
  withApp(
    t,
    async (app) => {
      // With the profile's environment (its PS1) in the folder given.
      await app.waitFor(`/RAN in\\[\\/tmp\\]\\$ done/.test(${ACTIVE_ROWS}?.textContent)`, "the command's output");
      assert.deepEqual(await app.execute(`return ${TAB_TITLES}`), ['Ran here']);
      // The command was started ahead for the first tab and taken over by it: one session.
      const text = log(app);
      const claimed = /terminal da primeira aba entregue à página: sessão (\S+)/.exec(text);
      assert.ok(claimed, text);
      assert.deepEqual([...text.matchAll(/sessão (\S+) iniciada/g)].map((m) => m[1]), [claimed[1]]);
      await app.waitFor(
        `/\\((code|código) 3\\)/.test(${ACTIVE_ROWS}.textContent)`,
        'the exit status of the command',
      );
      // The title stays the one given.
      assert.equal(await app.execute(`return ${ACTIVE_TITLE}`), 'Ran here');
    },
    {
      args: ['-T', 'Ran here', '-d', '/tmp', '-e', 'sh', '-c', 'printf "RAN %s done\\n" "$(eval echo "$PS1")"; exit 3'],
      prepare: bashWithFolderPrompt,
    },
  ));

test('a second launch with -e opens its command in a new tab of the running window', (t) =>
  withApp(
    t,
    async (app) => {
      await app.waitFor(`${ACTIVE_ROWS}?.textContent.includes('in[')`, 'the first prompt');
      const second = await app.launchAgain(['-T', 'Second', '-e', 'sh', '-c', 'echo SECOND RAN; sleep 30']);
      assert.equal(second.code, 0, second.stderr);
      await app.waitFor(`${ACTIVE_TITLE} === 'Second'`, 'the handed-over tab');
      await app.waitFor(`${ACTIVE_ROWS}?.textContent.includes('SECOND RAN')`, "the handed-over command's output");
      assert.deepEqual(await app.execute(`return ${TAB_TITLES}`), ['Bash', 'Second']);
      // A later launch without a command still opens the profile's shell.
      const third = await app.launchAgain(['-d', '/tmp']);
      assert.equal(third.code, 0, third.stderr);
      await app.waitFor(`${ACTIVE_ROWS}?.textContent.includes('in[/tmp]$')`, 'the third tab\'s prompt');
      // The command's tab is one of the default profile's and counts in its numbering.
      assert.deepEqual(await app.execute(`return ${TAB_TITLES}`), ['Bash', 'Second', 'Bash 3']);
    },
    { prepare: bashWithFolderPrompt },
  ));

test('launched from /tmp without -d, the first tab and a handed-over tab open in /tmp', (t) =>
  withApp(
    t,
    async (app) => {
      await app.waitFor(`${ACTIVE_ROWS}?.textContent.includes('in[/tmp]$')`, 'the first prompt, in /tmp');
      // A later launch from a folder opens its tab there; one from the home folder in the
      // profile's folder (here the shell's default, the home folder).
      const fromTmp = await app.launchAgain([], '/tmp');
      assert.equal(fromTmp.code, 0, fromTmp.stderr);
      await app.waitFor(`document.querySelectorAll('.tab').length === 2`, 'the second tab');
      await app.waitFor(`${ACTIVE_ROWS}?.textContent.includes('in[/tmp]$')`, 'the second prompt, in /tmp');
      const fromHome = await app.launchAgain([]);
      assert.equal(fromHome.code, 0, fromHome.stderr);
      await app.waitFor(`document.querySelectorAll('.tab').length === 3`, 'the third tab');
      await app.waitFor(
        `${ACTIVE_ROWS}?.textContent.includes(${JSON.stringify(`in[${app.dirs.home}]$`)})`,
        'the third prompt, in the home folder',
      );
    },
    { cwd: '/tmp', prepare: bashWithFolderPrompt },
  ));
