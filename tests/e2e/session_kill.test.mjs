// The session file under a kill: with "restore the last session" on and ten tabs of long,
// coloured scroll-back whose programs keep writing (so the host writes the file again and
// again), the app is killed with SIGKILL in the middle of a write, many times over. The
// kill is caused, not hoped for: the app is stopped (SIGSTOP) right after the writer
// touches its temporary file, a random moment later each time, and killed only while it is
// stopped with that file open; otherwise it goes on and the next write is tried. After every
// kill the session file is whole JSON holding every tab with its title and scroll-back;
// every start after a kill restores the tabs (the file the next kill leaves was written from
// them), and the first, every fifth and a last one, not killed, are checked in the page: the
// tabs, their titles, the active one, the restored scroll-back on screen; the last one's
// first write takes the place of the temporary file the last kill left.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { BASH, bashSettings, sessionFile, writeSettings } from './app_files.mjs';
import { loadCatalog } from './catalogs.mjs';
import { testDisplay } from './display.mjs';
import { ARTIFACTS, EXE, appEnv, withApps } from './harness.mjs';
import { activeTab, screenShows, tabCount } from './page.mjs';
import { until } from './poll.mjs';
import { descendants, waitForExit } from './processes.mjs';

const TABS = 10;
const ACTIVE = 3;
const LINES = 2000;
const KILLS = 20;
const CHECK_EVERY = 5; // every fifth start is checked in the page
// Each tab's program says which shell it is, then rewrites one line in place for ever: the
// terminal keeps writing (so the page keeps handing the host its scroll-back) and the
// screen does not scroll, so what the restore brought back stays on it.
const TICKER = 'printf "shell %s\\n" $$; n=0; while :; do n=$((n+1)); printf "\\r\\e[32mtick\\e[0m %d " $n; sleep 0.1; done';
const SETTINGS = bashSettings({
  general: { onStart: 'restore' },
  terminal: { renderer: 'dom' },
  profiles: [{ ...BASH, args: [...BASH.args, '-c', TICKER] }],
});
const title = (i) => `Kept ${i + 1}`;
const marker = (i) => `end of tab ${i + 1}'s scroll-back`;
const TITLES = `[...document.querySelectorAll('.tab .tab__title')].map((t) => t.textContent)`;

/** A session of TABS tabs, each with LINES coloured 78-column lines and its marker last. */
function firstSession() {
  const tabs = Array.from({ length: TABS }, (_, i) => {
    const lines = Array.from({ length: LINES - 1 }, (_, n) => {
      const text = `${String(n + 1).padStart(5, '0')} ${'tab'.padEnd(4)}${String(i + 1).padStart(2)} ${'lorem ipsum dolor sit amet '.repeat(3)}`.slice(0, 78);
      return `\x1b[3${(n % 7) + 1}m${text.slice(0, 12)}\x1b[0m${text.slice(12)}`;
    });
    lines.push(marker(i));
    return { profileId: 'bash', cwd: null, title: title(i), scrollback: lines.join('\r\n') };
  });
  return JSON.stringify({ version: 1, tabs, activeIndex: ACTIVE });
}

/** What the file must hold after any kill: whole JSON, every tab with its title and its
 * scroll-back (the marker survives every restore: far fewer lines are added than kept). */
function checkSessionFile(dirs, round) {
  const text = fs.readFileSync(sessionFile(dirs), 'utf8');
  let session;
  assert.doesNotThrow(() => (session = JSON.parse(text)), `kill ${round}: the session file is not whole JSON (${text.length} bytes)`);
  assert.deepEqual(
    session.tabs.map((tab) => tab.title),
    Array.from({ length: TABS }, (_, i) => title(i)),
    `kill ${round}: the tabs`,
  );
  assert.equal(session.activeIndex, ACTIVE, `kill ${round}: the active tab`);
  session.tabs.forEach((tab, i) => assert.ok(tab.scrollback.includes(marker(i)), `kill ${round}: tab ${i + 1} kept its scroll-back`));
  return session;
}

/** What a restored scroll-back ends with, without its colours: the line naming the last
 * shell that wrote into it, or the tab's marker before any did. */
function lastWords(scrollback, i) {
  const lines = scrollback.replace(/\x1b\[[0-9;?]*[A-Za-z]/g, '').split(/\r?\n|\r/);
  return lines.findLast((line) => /^shell \d+/.test(line))?.trim() ?? marker(i);
}

/** Whether every thread of pid is stopped (by SIGSTOP) or gone. */
function stopped(pid) {
  try {
    return fs.readdirSync(`/proc/${pid}/task`).every((task) => {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
        return 'TtZX'.includes(stat[stat.lastIndexOf(')') + 2]);
      } catch {
        return true; // the thread ended
      }
    });
  } catch {
    return true;
  }
}

/** How far pid's write of file has got (bytes), when pid has file open; else null. */
function openAt(pid, file) {
  for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
    let target;
    try {
      target = fs.readlinkSync(`/proc/${pid}/fd/${fd}`);
    } catch {
      continue; // closed meanwhile
    }
    if (target === file) return Number(/^pos:\s*(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/fdinfo/${fd}`, 'utf8'))[1]);
  }
  return null;
}

/** Kills pid with SIGKILL while it writes the session file in dirs (see the header);
 * resolves to how far the write had got, once pid and its processes have ended. */
async function killWhileWriting(pid, exited, dirs, limitMs = 60000) {
  const dir = fs.realpathSync(path.dirname(sessionFile(dirs)));
  const tmp = path.join(dir, `${path.basename(sessionFile(dirs))}.tmp`);
  const family = new Set();
  let written = null;
  let tries = 0;
  await new Promise((resolve, reject) => {
    const watcher = fs.watch(dir);
    const limit = setTimeout(() => finish(new Error(`gave up killing the app inside a write after ${tries} tries in ${limitMs} ms`)), limitMs);
    function finish(error) {
      clearTimeout(limit);
      watcher.close();
      if (error) reject(error);
      else resolve();
    }
    watcher.on('error', finish);
    watcher.on('change', (_event, name) => {
      if (written !== null || name !== path.basename(tmp)) return;
      tries++;
      // Not a wait for anything: only spreads the stop over the phases of a write (up to
      // 1 ms in, the first tries; at once after that, so a slow machine still gets one).
      const spread = tries <= 8 ? 1e6 : 0;
      const spin = process.hrtime.bigint() + BigInt(Math.floor(Math.random() * spread));
      while (process.hrtime.bigint() < spin);
      process.kill(pid, 'SIGSTOP');
      while (!stopped(pid));
      const at = openAt(pid, tmp);
      if (at === null) {
        process.kill(pid, 'SIGCONT');
        return;
      }
      written = at;
      for (const p of descendants(pid)) family.add(p.pid);
      process.kill(pid, 'SIGKILL');
      finish();
    });
  });
  await exited;
  for (const p of family) await waitForExit(p);
  return { written, tries };
}

/** Starts the app in dirs as a user does (no WebDriver); resolves to its pid and exit. */
async function startPlain(dirs, name) {
  const log = path.join(ARTIFACTS, `${name}.log`);
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const out = fs.openSync(log, 'w');
  const child = spawn(EXE, [], { env: appEnv(dirs, await testDisplay()), cwd: dirs.home, stdio: ['ignore', out, out] });
  fs.closeSync(out);
  return { pid: child.pid, exited: once(child, 'exit') };
}

test('killed inside a write again and again, the session file stays whole and its tabs come back', { timeout: 600000 }, (t) =>
  withApps(t, async (start) => {
    const restored = (await loadCatalog('en-US')).terminal.restored;
    // A start in new folders holding what the app in from left (the file and the writer's
    // temporary file, if any; the first session when none), checked in the page.
    const startChecked = async (from, last, name) => {
      const page = await start({
        name,
        prepare: (d) => {
          writeSettings(d, SETTINGS);
          fs.mkdirSync(path.dirname(sessionFile(d)), { recursive: true, mode: 0o700 });
          if (from === null) fs.writeFileSync(sessionFile(d), firstSession(), { mode: 0o600 });
          else {
            for (const suffix of ['', '.tmp']) {
              const file = `${sessionFile(from)}${suffix}`;
              if (fs.existsSync(file)) fs.copyFileSync(file, `${sessionFile(d)}${suffix}`);
            }
          }
        },
      });
      await page.waitFor(`${tabCount(TABS)} && ${activeTab(ACTIVE)}`, `${TABS} tabs, the active one restored`);
      assert.deepEqual(await page.execute(`return ${TITLES}`), Array.from({ length: TABS }, (_, i) => title(i)));
      await screenShows(page, lastWords((last ?? JSON.parse(firstSession())).tabs[ACTIVE].scrollback, ACTIVE));
      await screenShows(page, restored);
      return page;
    };
    let dirs = null;
    let session = null;
    const phases = [];
    for (let round = 1; round <= KILLS; round++) {
      let app;
      if (round === 1 || round % CHECK_EVERY === 0) {
        const page = await startChecked(dirs, session, `session-kill-${round}`);
        dirs = page.dirs;
        app = { pid: page.pid, exited: page.child.exitCode === null ? once(page.child, 'exit') : Promise.resolve() };
      } else {
        app = await startPlain(dirs, `session-kill-${round}`);
      }
      const { written, tries } = await killWhileWriting(app.pid, app.exited, dirs);
      phases.push(`${written} after ${tries}`);
      session = checkSessionFile(dirs, round);
    }
    // A last start after the kills, not killed: its first write takes the place of the
    // temporary file the last kill left, and the file it leaves at its end is whole.
    assert.ok(fs.existsSync(`${sessionFile(dirs)}.tmp`), 'the last kill left its temporary file');
    const last = await startChecked(dirs, session, 'session-kill-closed');
    await until(() => !fs.existsSync(`${sessionFile(last.dirs)}.tmp`), 'the first write to take the place of the temporary file');
    await last.close();
    checkSessionFile(last.dirs, 'none, closed');
    t.diagnostic(`bytes of the temporary file written at each kill, after how many tries: ${phases.join(', ')}`);
  }));
