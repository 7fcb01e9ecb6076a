// Tabs in the real app: typing into the second of three tabs runs the command in
// its shell, closing a tab with a running program asks first, closing the window
// ends every shell, and a 200 MB flood of output reaches the terminal whole
// while the app keeps answering.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { ARTIFACTS, withApp } from './harness.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const ENTER = '\uE007';

async function find(app, css) {
  const found = await app.request('POST', app.s('/element'), { using: 'css selector', value: css });
  return found[ELEMENT];
}

async function click(app, css) {
  await app.request('POST', app.s(`/element/${await find(app, css)}/click`), {});
}

/** Types into the focused terminal's input, as keys. */
async function typeInActive(app, text) {
  const input = await find(app, '.terminal-view.is-focused .xterm-helper-textarea');
  await app.request('POST', app.s(`/element/${input}/value`), { text });
}

/** Waits in the page (animation frame by animation frame) until expression is true. */
async function waitInPage(app, expression, what, rounds = 40) {
  for (let round = 0; round < rounds; round++) {
    const ok = await app.executeAsync(`const done = arguments[0];
      const until = performance.now() + 20000;
      const check = () => {
        if (${expression}) done(true);
        else if (performance.now() > until) done(false);
        else requestAnimationFrame(check);
      };
      check();`);
    if (ok) return;
  }
  assert.fail(`gave up waiting for ${what}`);
}

const runningTabs = (n) => `document.querySelectorAll('.tab').length === ${n}`;

// ---- processes of the app under test, read from /proc --------------------------------

function processTable() {
  const table = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0').filter(Boolean).join(' ');
      table.push({ pid: Number(entry), ppid, cmdline });
    } catch {
      // The process ended while the table was read.
    }
  }
  return table;
}

/** Every process below pid (its children, their children, …). */
function descendants(pid) {
  const table = processTable();
  const out = [];
  const queue = [pid];
  while (queue.length > 0) {
    const parent = queue.shift();
    for (const p of table) {
      if (p.ppid === parent) {
        out.push(p);
        queue.push(p.pid);
      }
    }
  }
  return out;
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return !fs.readFileSync(`/proc/${pid}/stat`, 'utf8').includes(') Z ');
  } catch {
    return false;
  }
}

/** Polls the process table until predicate holds (processes give no other notice). */
async function waitForProcesses(predicate, what) {
  for (let i = 0; i < 600; i++) {
    const value = predicate();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`gave up waiting for ${what}`);
}

function sleepsBelow(app) {
  return descendants(app.driver.pid).filter((p) => p.cmdline === 'sleep 100');
}

async function openThreeTabs(app) {
  await waitInPage(app, runningTabs(1), 'the first tab');
  await click(app, '.split-button__main');
  await click(app, '.split-button__main');
  await waitInPage(app, `${runningTabs(3)} && document.querySelectorAll('.terminal-view .xterm').length === 3`, 'three terminals');
}

test('three tabs: a command typed in the second runs in its shell', (t) =>
  withApp(t, async (app) => {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-tabs-'));
    const file = path.join(out, 'answer.txt');
    try {
      await openThreeTabs(app);
      await click(app, '.tab:nth-child(2)');
      await waitInPage(app, `document.querySelector('.tab:nth-child(2)').classList.contains('is-active')`, 'the second tab');
      await typeInActive(app, `echo $((6*7)) > '${file}'${ENTER}`);
      await waitForProcesses(() => fs.existsSync(file) && fs.readFileSync(file, 'utf8') === '42\n', 'the file');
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
    const [sleep] = await waitForProcesses(() => sleepsBelow(app).length === 1 && sleepsBelow(app), 'sleep 100');
    await click(app, '.tab.is-active .tab__close');
    await waitInPage(app, `document.querySelector('.modal--confirm') !== null`, 'the question');
    const title = await app.execute(`return document.querySelector('.modal--confirm .modal__title').textContent`);
    assert.ok(title !== '' && !title.startsWith('closeConfirm.'), `a translated question, got "${title}"`);
    await click(app, '.modal--confirm .button:not(.button--danger)');
    await waitInPage(app, `document.querySelector('.modal--confirm') === null`, 'the question to go');
    assert.equal(await app.execute(`return document.querySelectorAll('.tab').length`), 3);
    assert.ok(alive(sleep.pid), 'the program still runs');
  }));

test('closing the window ends every shell', (t) =>
  withApp(t, async (app) => {
    await openThreeTabs(app);
    await typeInActive(app, `sleep 100${ENTER}`);
    await waitForProcesses(() => sleepsBelow(app).length === 1, 'sleep 100');
    const shells = descendants(app.driver.pid).filter((p) => !/WebKit|tevra-terminal/.test(p.cmdline));
    assert.ok(shells.length >= 4, `three shells and a sleep, got ${JSON.stringify(shells)}`);
    await click(app, '.window-controls__button--close');
    await waitInPage(app, `document.querySelector('.modal--confirm') !== null`, 'the window question');
    const title = await app.execute(`return document.querySelector('.modal--confirm .modal__title').textContent`);
    assert.ok(title.includes('Tevra Terminal'), `the window's question, got "${title}"`);
    // The window goes away during this click, so the driver may report the click as failed.
    await click(app, '.modal--confirm .button--danger').catch(() => {});
    await waitForProcesses(() => shells.every((p) => !alive(p.pid)), 'every shell to end');
  }));

test('200 MB of output reaches the terminal whole and the app keeps answering', (t) =>
  withApp(t, async (app) => {
    await waitInPage(app, runningTabs(1) + ` && document.querySelector('.xterm-helper-textarea')`, 'the first tab');
    // The DOM renderer lets the test read the screen; the output path is the same.
    const loaded = await app.invoke('settings_load');
    const settings = { ...loaded.value.settings, terminal: { ...(loaded.value.settings.terminal ?? {}), renderer: 'dom' } };
    assert.equal((await app.invoke('settings_save', { settings })).ok, true);
    // The driver's refresh returns once the new page has loaded.
    await app.request('POST', app.s('/refresh'), {});
    await waitInPage(app, `window.__tevra && ${runningTabs(1)} && document.querySelector('.xterm-rows')`, 'the reloaded page');
    await typeInActive(app, `yes | head -c 200000000; echo MARK$((40+2))END${ENTER}`);
    // Answers while the flood is under way.
    assert.deepEqual(await app.invoke('commands_exist', { commands: ['sh'] }), { ok: true, value: [true] });
    await waitInPage(app, `document.querySelector('.xterm-rows').textContent.includes('MARK42END')`, 'the marker', 120);
    assert.deepEqual(await app.invoke('commands_exist', { commands: ['sh'] }), { ok: true, value: [true] });
    const logFile = path.join(app.dirs.state, 'TevraTerminal', 'logs', 'tevra-terminal.log');
    const log = fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : '';
    assert.doesNotMatch(log, /\[ui\]/, 'no error in the page (the widget reports discarded output as one)');
  }));

test('a second launch with a folder opens an active tab whose shell starts there', (t) =>
  withApp(t, async (app) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-open-tab-'));
    try {
      await waitInPage(app, `${runningTabs(1)} && document.querySelector('.xterm-helper-textarea')`, 'the first tab');
      const second = await app.launchAgain(['-d', dir]);
      assert.equal(second.code, 0, second.stderr);
      await waitInPage(
        app,
        `${runningTabs(2)} && document.querySelector('.tab:nth-child(2)').classList.contains('is-active')
          && document.querySelector('.terminal-view.is-focused .xterm-helper-textarea')`,
        'the second tab',
      );
      await typeInActive(app, `pwd > here.txt${ENTER}`);
      const file = path.join(dir, 'here.txt');
      await waitForProcesses(() => fs.existsSync(file) && fs.readFileSync(file, 'utf8').endsWith('\n'), 'pwd');
      assert.equal(fs.realpathSync(fs.readFileSync(file, 'utf8').trim()), fs.realpathSync(dir));
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }));
