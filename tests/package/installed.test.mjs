// The installed package as a user meets it: the app from /usr/bin starts under Xvfb and
// openbox and shows a shell prompt, its window carries the class and icon the installed
// desktop entry expects, the entry's new-tab action hands over to the running app, and
// the system's terminal (x-terminal-emulator) is the app, running a command given with -e.
// Run by scripts/test_package.sh with TEVRA_EXE=/usr/bin/tevra-terminal.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { ARTIFACTS, EXE, withApp } from '../e2e/harness.mjs';
import { desktopEntryValue, windowClass, windowIconSizes } from '../e2e/window_identity.mjs';

const DESKTOP_ENTRY = '/usr/share/applications/tevra-terminal.desktop';
const PROMPT = 'installed$ ';

const SETTINGS = {
  version: 1,
  general: { defaultProfile: 'bash' },
  profiles: [
    { id: 'bash', name: 'Bash', command: '/bin/bash', args: ['--norc', '--noprofile'], env: { PS1: PROMPT }, source: 'custom' },
  ],
  // The DOM renderer keeps the screen's text readable from the page.
  terminal: { renderer: 'dom' },
};

function writeSettings(dirs) {
  const file = path.join(dirs.config, 'TevraTerminal', 'settings.json');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify(SETTINGS));
}

const promptsShown = (n) =>
  `[...document.querySelectorAll('.terminal-view .xterm-rows')].filter((rows) => rows.textContent.includes(${JSON.stringify(PROMPT.trim())})).length === ${n}`;

/** Runs a desktop entry's Exec line (no field codes in it) the way a launcher does. */
async function launchEntry(app, exec) {
  assert.doesNotMatch(exec, /%/, 'no field codes');
  const [program, ...args] = exec.split(' ');
  const child = spawn(program, args, { env: app.env, cwd: app.dirs.home, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const [code] = await once(child, 'exit');
  return { code, stderr };
}

test('the installed app shows a shell prompt in a window the desktop entry matches', (t) =>
  withApp(
    t,
    async (app) => {
      assert.equal(EXE, '/usr/bin/tevra-terminal');
      await app.waitFor(promptsShown(1), 'the first prompt');
      await app.screenshot(path.join(ARTIFACTS, 'package-installed-app.png'));

      const entry = fs.readFileSync(DESKTOP_ENTRY, 'utf8');
      assert.equal(desktopEntryValue(entry, 'Desktop Entry', 'Exec'), 'tevra-terminal');
      const win = await app.window();
      assert.equal((await windowClass(win)).className, desktopEntryValue(entry, 'Desktop Entry', 'StartupWMClass'));
      assert.ok((await windowIconSizes(win)).includes('48x48'), 'the window has its icon');
      for (const size of ['16x16', '48x48', '256x256', 'scalable']) {
        const ext = size === 'scalable' ? 'svg' : 'png';
        assert.ok(fs.existsSync(`/usr/share/icons/hicolor/${size}/apps/tevra-terminal.${ext}`), `${size} icon installed`);
      }

      // The entry's action opens a new tab through the running instance.
      const action = desktopEntryValue(entry, 'Desktop Action new-tab', 'Exec');
      const launched = await launchEntry(app, action);
      assert.equal(launched.code, 0, launched.stderr);
      await app.waitFor(`document.querySelectorAll('.tab').length === 2 && ${promptsShown(2)}`, 'the second tab with its prompt');
    },
    { prepare: writeSettings },
  ));

/** Makes the installed app the system's terminal for one test and gives the choice back after it:
 * another terminal of a higher priority may be the choice on this machine. */
function chooseAsSystemTerminal(t) {
  const query = execFileSync('update-alternatives', ['--query', 'x-terminal-emulator'], { encoding: 'utf8' });
  const status = /^Status: (\S+)/m.exec(query)?.[1];
  const value = /^Value: (\S+)/m.exec(query)?.[1];
  execFileSync('update-alternatives', ['--set', 'x-terminal-emulator', '/usr/bin/tevra-terminal']);
  t.after(() => {
    if (status === 'manual' && value) execFileSync('update-alternatives', ['--set', 'x-terminal-emulator', value]);
    else execFileSync('update-alternatives', ['--auto', 'x-terminal-emulator']);
  });
}

test('x-terminal-emulator -e runs its command in a tab of the installed app', (t) =>
  withApp(
    t,
    async (app) => {
      chooseAsSystemTerminal(t);
      assert.equal(fs.realpathSync('/usr/bin/x-terminal-emulator'), '/usr/bin/tevra-terminal');
      await app.waitFor(promptsShown(1), 'the first prompt');
      const launched = await launchEntry(app, 'x-terminal-emulator -T Alternative -e true');
      assert.equal(launched.code, 0, launched.stderr);
      await app.waitFor(
        `document.querySelector('.tab.is-active .tab__title')?.textContent === 'Alternative'`,
        'the tab of the command',
      );
      // true ends at once: the tab shows its exit status, as a shell's.
      await app.waitFor(
        `/\\((code|código) 0\\)/.test(document.querySelector('.terminal-view.is-focused .xterm-rows')?.textContent)`,
        'the exit status of true',
      );
    },
    { prepare: writeSettings },
  ));
