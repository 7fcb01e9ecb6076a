// Programs that read nothing in the real app, with real X input (xdotool, xclip on
// openbox): four tabs each run one in raw mode with 20 KB pasted into it, more than its
// terminal takes; a fifth tab still opens and its shell answers typed keys, and each stuck
// tab closes with Ctrl+Shift+W.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { BASH, writeSettings } from './app_files.mjs';
import { ARTIFACTS, withApp } from './harness.mjs';
import { activeTab, focusedTerminal, screenShows, tabCount, TERMINAL_FOCUSED } from './page.mjs';
import { until } from './poll.mjs';
import { alive, descendants } from './processes.mjs';
import { writeSelection } from './x11.mjs';

const STUCK = 4;
const PASTE = 'x'.repeat(20 * 1024);

// The DOM renderer, so that the screen's rows are there to be read.
const prepare = (dirs) => writeSettings(dirs, { general: { defaultProfile: 'bash' }, terminal: { renderer: 'dom' }, profiles: [BASH] });

/** Bytes waiting in a terminal's input for its program to read them (FIONREAD on the terminal). */
function inputWaiting(tty) {
  const script = 'sysopen(my $t, $ARGV[0], 256 | 2048) or die "$!"; my $n = pack("i", 0); ioctl($t, 0x541B, $n) or die "$!"; print unpack("i", $n)';
  return Number(execFileSync('perl', ['-e', script, tty], { encoding: 'utf8' }));
}

/** Runs `sleep <seconds>` in raw mode, without echo, in the focused terminal's shell; resolves to its process. */
async function stuckProgram(app, win, seconds) {
  const command = `sleep ${seconds}`;
  await win.type(`stty raw -echo; ${command}\n`);
  const [program] = await until(() => {
    const found = descendants(app.pid).filter((p) => p.cmdline === command);
    return found.length === 1 && found;
  }, command);
  return { ...program, tty: fs.readlinkSync(`/proc/${program.pid}/fd/0`) };
}

test('four programs that read nothing, 20 KB pasted into each, leave a fifth tab working and close with Ctrl+Shift+W', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await writeSelection(app.display, 'clipboard', PASTE);

      const stuck = [];
      for (let n = 0; n < STUCK; n++) {
        if (n > 0) {
          await win.key('ctrl+shift+t');
          await app.waitFor(`${tabCount(n + 1)} && ${activeTab(n)} && ${TERMINAL_FOCUSED}`, `tab ${n + 1}`);
        }
        const program = await stuckProgram(app, win, 1001 + n);
        await win.key('shift+Insert');
        // The terminal's input is full: the program has not read, and the rest of the paste waits.
        await until(() => inputWaiting(program.tty) >= 4000, `the paste to fill the input of tab ${n + 1}`);
        stuck.push(program);
      }

      await win.key('ctrl+shift+t');
      await app.waitFor(`${tabCount(STUCK + 1)} && ${TERMINAL_FOCUSED}`, 'a fifth tab');
      await win.type('echo fifth-$((6*7))\n');
      await screenShows(app, 'fifth-42');
      await app.screenshot(path.join(ARTIFACTS, 'stuck-input-fifth-tab.png'));

      // The first tab is a stuck one each time: the fifth stays last.
      for (const [n, program] of stuck.entries()) {
        await win.key('ctrl+1');
        await app.waitFor(`${activeTab(0)} && ${TERMINAL_FOCUSED}`, `stuck tab ${n + 1} shown`);
        await win.key('ctrl+shift+w');
        // A program runs below its shell: the close asks first, and Return confirms.
        await app.waitFor(`document.querySelector('.modal--confirm .button--danger') === document.activeElement`, 'the close question');
        await win.key('Return');
        await app.waitFor(tabCount(STUCK - n), `stuck tab ${n + 1} to close`);
        await until(() => !alive(program.pid), `${program.cmdline} to end`);
      }
      await app.waitFor(TERMINAL_FOCUSED, 'the fifth terminal to have the focus');
      await win.type('echo still-$((6*7))\n');
      await screenShows(app, 'still-42');
      assert.equal(await app.execute(`return document.querySelectorAll('.tab').length`), 1);
    },
    { prepare },
  ));
