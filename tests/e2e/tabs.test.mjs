// Tabs in the real app: typing into the second of three tabs runs the command in
// its shell, closing a tab with a running program asks first, closing the window
// ends every shell, and a 200 MB flood of output reaches the terminal whole
// while the app keeps answering.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { logFile } from './app_files.mjs';
import { ENTER, click, typeInActive } from './elements.mjs';
import { ARTIFACTS, withApp } from './harness.mjs';
import { fileHolds, fileMatching, until } from './poll.mjs';
import { alive, descendants, waitForExit } from './processes.mjs';

const runningTabs = (n) => `document.querySelectorAll('.tab').length === ${n}`;

function sleepsBelow(app) {
  return descendants(app.pid).filter((p) => p.cmdline === 'sleep 100');
}

async function openThreeTabs(app) {
  await app.waitFor(runningTabs(1), 'the first tab');
  await click(app, '.split-button__main');
  await click(app, '.split-button__main');
  await app.waitFor(`${runningTabs(3)} && document.querySelectorAll('.terminal-view .xterm').length === 3`, 'three terminals');
}

test('three tabs: a command typed in the second runs in its shell', (t) =>
  withApp(t, async (app) => {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-tabs-'));
    const file = path.join(out, 'answer.txt');
    try {
      await openThreeTabs(app);
      await click(app, '.tab:nth-child(2)');
      await app.waitFor(`document.querySelector('.tab:nth-child(2)').classList.contains('is-active')`, 'the second tab');
      await typeInActive(app, `echo $((6*7)) > '${file}'${ENTER}`);
      await fileHolds(file, '42\n');
      assert.equal(fs.readFileSync(file, 'utf8'), '42\n');
      await app.screenshot(path.join(ARTIFACTS, 'tabs-three.png'));
    } finally {
      fs.rmSync(out, { recursive: true, force: true });
    }
  }));

test('closing a tab running a program asks, and Cancel keeps it', (t) =>
  withApp(t, async (app) => {
    await openThreeTabs(app);
    await typeInActive(app, `sleep 100${ENTER}`);
    const [sleep] = await until(() => sleepsBelow(app).length === 1 && sleepsBelow(app), 'sleep 100');
    await click(app, '.tab.is-active .tab__close');
    await app.waitFor(`document.querySelector('.modal--confirm') !== null`, 'the question');
    const title = await app.execute(`return document.querySelector('.modal--confirm .modal__title').textContent`);
    assert.ok(title !== '' && !title.startsWith('closeConfirm.'), `a translated question, got "${title}"`);
    await click(app, '.modal--confirm .button:not(.button--danger)');
    await app.waitFor(`document.querySelector('.modal--confirm') === null`, 'the question to go');
    assert.equal(await app.execute(`return document.querySelectorAll('.tab').length`), 3);
    assert.ok(alive(sleep.pid), 'the program still runs');
  }));

test('closing the window ends every shell', (t) =>
  withApp(t, async (app) => {
    await openThreeTabs(app);
    await typeInActive(app, `sleep 100${ENTER}`);
    await until(() => sleepsBelow(app).length === 1, 'sleep 100');
    const shells = descendants(app.pid).filter((p) => !/WebKit|tevra-terminal/.test(p.cmdline));
    assert.ok(shells.length >= 4, `three shells and a sleep, got ${JSON.stringify(shells)}`);
    await click(app, '.window-controls__button--close');
    await app.waitFor(`document.querySelector('.modal--confirm') !== null`, 'the window question');
    const title = await app.execute(`return document.querySelector('.modal--confirm .modal__title').textContent`);
    assert.ok(title.includes('Tevra Terminal'), `the window's question, got "${title}"`);
    // A real click: the window goes away during it, and no driver call is left waiting for
    // an answer the ended app cannot give.
    await (await app.window()).click('.modal--confirm .button--danger');
    await until(() => shells.every((p) => !alive(p.pid)), 'every shell to end');
    await waitForExit(app.pid);
  }));

test('200 MB of output reaches the terminal whole and the app keeps answering', (t) =>
  withApp(t, async (app) => {
    await app.waitFor(runningTabs(1) + ` && document.querySelector('.xterm-helper-textarea')`, 'the first tab');
    // The DOM renderer lets the test read the screen; the output path is the same.
    const loaded = await app.invoke('settings_load');
    const settings = { ...loaded.value.settings, terminal: { ...(loaded.value.settings.terminal ?? {}), renderer: 'dom' } };
    assert.equal((await app.invoke('settings_save', { settings })).ok, true);
    // The driver's refresh returns once the new page has loaded.
    await app.request('POST', app.s('/refresh'), {});
    await app.waitFor(`window.__tevra && ${runningTabs(1)} && document.querySelector('.xterm-rows')`, 'the reloaded page');
    await typeInActive(app, `yes | head -c 200000000; echo MARK$((40+2))END${ENTER}`);
    // Answers while the flood is under way.
    assert.deepEqual(await app.invoke('commands_exist', { commands: ['sh'] }), { ok: true, value: [true] });
    // The bound only catches a flood that never ends: on two shared cores 20 MB took 48 s.
    await app.waitFor(`document.querySelector('.xterm-rows').textContent.includes('MARK42END')`, 'the marker', 30 * 60000);
    assert.deepEqual(await app.invoke('commands_exist', { commands: ['sh'] }), { ok: true, value: [true] });
    const log = fs.existsSync(logFile(app.dirs)) ? fs.readFileSync(logFile(app.dirs), 'utf8') : '';
    assert.doesNotMatch(log, /\[ui\]/, 'no error in the page (the widget reports discarded output as one)');
  }));

test('a second launch with a folder opens an active tab whose shell starts there', (t) =>
  withApp(t, async (app) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-open-tab-'));
    try {
      await app.waitFor(`${runningTabs(1)} && document.querySelector('.xterm-helper-textarea')`, 'the first tab');
      const second = await app.launchAgain(['-d', dir]);
      assert.equal(second.code, 0, second.stderr);
      await app.waitFor(`${runningTabs(2)} && document.querySelector('.tab:nth-child(2)').classList.contains('is-active')
          && document.querySelector('.terminal-view.is-focused .xterm-helper-textarea')`,
        'the second tab',
      );
      await typeInActive(app, `pwd > here.txt${ENTER}`);
      const file = path.join(dir, 'here.txt');
      await fileMatching(file, (content) => content.endsWith('\n'), 'a line from pwd');
      assert.equal(fs.realpathSync(fs.readFileSync(file, 'utf8').trim()), fs.realpathSync(dir));
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }));
