// The page's process dying in the real app: killed while three tabs run (top, the output
// of seq, a loop printing a counter), the page comes back with the same three tabs on the
// same shells, their screens shown and the counter going on; killed at every start, the
// window stops loading the page and shows a native message naming the log.
//
// The engine ends the WebDriver session when the page's process dies, so after the crash
// the page is read through X: a screenshot of the window, and keys typed into it whose
// effect the shell writes to a file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { BASH, bashSettings, logFile, prepareSettings } from './app_files.mjs';
import { click } from './elements.mjs';
import { ARTIFACTS, withApp } from './harness.mjs';
import { until } from './poll.mjs';
import { descendants, waitForExit } from './processes.mjs';
import { AppWindow, nativeDialog, xtool } from './x11.mjs';

const prepare = prepareSettings(bashSettings({ terminal: { renderer: 'dom' } }));
// The title of the native message (src/window/gtk/page_failure.h).
const FAILURE_TITLE = 'Tevra Terminal: a página parou de funcionar';

const logText = (app) => (fs.existsSync(logFile(app.dirs)) ? fs.readFileSync(logFile(app.dirs), 'utf8') : '');

const pageProcesses = (app) => descendants(app.pid).filter((p) => /WebKitWebProcess/.test(p.cmdline));
const shells = (app) =>
  descendants(app.pid)
    .filter((p) => p.cmdline === `${BASH.command} ${BASH.args.join(' ')}`)
    .map((p) => p.pid)
    .sort((a, b) => a - b);

/** Whether expression is true in the page; false while there is no page to ask. */
async function pageSays(app, expression) {
  try {
    return (await app.execute(`try { return Boolean(${expression}); } catch { return false; }`)) === true;
  } catch {
    return false;
  }
}

/** The text on the screen of the nth tab (from 1), shown for the reading. */
async function screenOf(app, n) {
  await click(app, `.tab:nth-child(${n})`);
  const pane = `document.querySelector('.terminal-view.is-focused .xterm-rows')`;
  await app.waitFor(`document.querySelector('.tab:nth-child(${n})').classList.contains('is-active') && ${pane}`, `tab ${n}`);
  return app.execute(`return ${pane}.textContent`);
}

/** Waits until the nth tab's screen matches pattern. */
const screenShows = (app, n, pattern, what) => until(async () => pattern.test(await screenOf(app, n)), what);

const titles = (app) => app.execute(`return [...document.querySelectorAll('.tab')].map((t) => t.textContent)`);

// The highest count the loop has printed on the third tab's screen.
async function lastCount(app) {
  const counts = [...(await screenOf(app, 3)).matchAll(/count=(\d+);/g)].map((m) => Number(m[1]));
  return counts.length === 0 ? 0 : Math.max(...counts);
}

/** The share of bright pixels in a rectangle of the window's screenshot (kept as file). */
async function inkIn(app, win, rect, file) {
  await xtool(app.display, 'import', ['-window', win.id, file]);
  const crop = `${Math.round(rect.width)}x${Math.round(rect.height)}+${Math.round(rect.x)}+${Math.round(rect.y)}`;
  const out = await xtool(app.display, 'convert', [file, '-crop', crop, '+repage', '-colorspace', 'Gray', '-threshold', '50%', '-format', '%[fx:mean]', 'info:']);
  return Number(out.trim());
}

const reattached = (app, id) => logText(app).includes(`sessão ${id} reanexada`);

test('the page killed while three tabs run comes back with the same tabs on the same shells', (t) =>
  withApp(
    t,
    async (app) => {
      const out = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-crash-'));
      const answer = path.join(out, 'answer.txt');
      try {
        await app.waitFor(`document.querySelectorAll('.tab').length === 1`, 'the first tab');
        await click(app, '.split-button__main');
        await click(app, '.split-button__main');
        await app.waitFor(`document.querySelectorAll('.terminal-view .xterm').length === 3`, 'three terminals');
        // The page tells the host of its tabs once each has its session.
        const kept = await until(async () => {
          const { value } = await app.invoke('pty_list');
          return value.tabs.length === 3 && value;
        }, 'the host to know the three tabs');
        const [top, seq, loop] = kept.tabs.map((tab) => tab.sessionId);
        for (const [sessionId, data] of [
          [top, 'top\r'],
          [seq, 'seq 1 2000\r'],
          [loop, 'i=0; while :; do i=$((i+1)); echo "count=$i;"; sleep 0.1; done\r'],
        ]) {
          assert.equal((await app.invoke('pty_write', { sessionId, data })).ok, true);
        }
        await screenShows(app, 1, /load average/, "top's screen");
        await until(async () => (await lastCount(app)) >= 5, 'the loop to count');
        const count = await lastCount(app);
        // The seq tab is left active: its screen changes no more, so what it shows after the
        // crash can only be the replay.
        await screenShows(app, 2, /1999\s*2000/, 'the output of seq');
        await until(async () => (await app.invoke('pty_list')).value.activeSessionId === seq, 'the host to know the active tab');
        const rect = await app.execute(`const r = document.querySelector('.terminal-view.is-focused .xterm-screen').getBoundingClientRect();
          return { x: r.x, y: r.y + r.height / 2, width: r.width / 4, height: r.height / 2 };`);
        const win = await app.window();
        await win.activate();
        const shown = await inkIn(app, win, rect, path.join(ARTIFACTS, 'page-crash-before.png'));
        assert.ok(shown > 0.005, `seq's lines on the lower half of the screen, ink ${shown}`);
        const before = { shells: shells(app), titles: await titles(app), top: descendants(app.pid).find((p) => p.cmdline === 'top') };
        assert.equal(before.shells.length, 3);
        assert.ok(before.top, 'top runs');

        const [page] = pageProcesses(app);
        assert.ok(page, 'the page has a process of its own');
        process.kill(page.pid, 'SIGKILL');
        await until(() => [top, seq, loop].every((id) => reattached(app, id)), 'the three sessions taken back', 20000);
        // A new shell would show one prompt line at the top; the replay fills the screen.
        await until(
          async () => (await inkIn(app, win, rect, path.join(ARTIFACTS, 'page-crash-after.png'))) > shown / 2,
          "seq's screen shown again",
          20000,
        );

        // The next tab is the loop's: stopped there, its shell tells its pid and its count.
        await win.key('ctrl+Tab');
        await win.key('ctrl+c');
        await win.type(`echo "$$ $i" > '${answer}'\n`);
        const [pid, last] = (
          await until(() => fs.existsSync(answer) && /^\d+ \d+\n$/.test(fs.readFileSync(answer, 'utf8')) && fs.readFileSync(answer, 'utf8'), 'the answer')
        )
          .trim()
          .split(' ')
          .map(Number);
        assert.ok(before.shells.includes(pid), `the loop runs in a shell from before the crash (${pid})`);
        assert.ok(last > count, `the counter went on past ${count}: ${last}`);
        assert.deepEqual(shells(app), before.shells, 'the same shells and no new one');
        assert.ok(descendants(app.pid).some((p) => p.pid === before.top.pid && p.cmdline === 'top'), 'the same top runs');

        const log = logText(app);
        assert.match(log, /o processo da página terminou \(o processo falhou, WEBKIT_WEB_PROCESS_CRASHED\); recarregando em 1 s/);
        assert.equal(log.match(/recarregando em/g).length, 1, 'one crash');
      } finally {
        fs.rmSync(out, { recursive: true, force: true });
        // The driver's session ended with the page's process: the app is ended as a signal ends it.
        process.kill(app.pid, 'SIGTERM');
        await waitForExit(app.pid);
      }
    },
    { prepare },
  ));

test('a page killed at every start is no longer loaded: the window shows a message naming the log', (t) =>
  withApp(
    t,
    async (app) => {
      await app.waitFor(`document.querySelectorAll('.tab').length === 1`, 'the first tab');
      const mainWindow = await AppWindow.of(app);
      const { value } = await app.invoke('pty_list');
      const [{ sessionId }] = value.tabs;
      const takenBack = () => (logText(app).match(new RegExp(`sessão ${sessionId} reanexada`, 'g')) ?? []).length;
      // Each page process is killed once its page runs (it has taken the first tab's session
      // back): killed at its very start, the engine's launcher aborts the whole app instead.
      const killed = [];
      for (let crash = 1; crash <= 5; crash++) {
        await until(() => takenBack() >= crash - 1, `page ${crash} to run`, 30000);
        const page = await until(() => pageProcesses(app).find((p) => !killed.includes(p.pid)), `page process ${crash}`);
        killed.push(page.pid);
        process.kill(page.pid, 'SIGKILL');
      }
      await until(() => /a página não será carregada de novo/.test(logText(app)), 'the app to stop loading the page');
      const log = logText(app);
      for (const wait of [1, 2, 4, 8]) assert.match(log, new RegExp(`recarregando em ${wait} s`));
      assert.ok(log.includes(`mensagem mostrada na janela com o registro ${logFile(app.dirs)}`), 'the message names the log');

      const message = await nativeDialog(app, mainWindow);
      assert.equal((await xtool(app.display, 'xdotool', ['getwindowname', message.id])).trim(), FAILURE_TITLE);
      assert.deepEqual(
        pageProcesses(app).filter((p) => !killed.includes(p.pid)),
        [],
        'no page process started again',
      );
      // Closing the message closes the window and ends the app.
      assert.equal(await message.active(), true);
      await xtool(app.display, 'xdotool', ['key', 'Return']);
      await waitForExit(app.pid);
    },
    { prepare },
  ));
