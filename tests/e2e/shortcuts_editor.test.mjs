// The shortcuts editor in the real app under real X input: Ctrl+Alt+N recorded for New tab
// in the editor opens a tab once the dialog is closed, Ctrl+Shift+T no longer does, and the
// override is in the settings file and still works after a restart.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { ARTIFACTS, startApp } from './harness.mjs';
import { until } from './poll.mjs';

const settingsFile = (dirs) => path.join(dirs.config, 'TevraTerminal', 'settings.json');
const BASH = { id: 'bash', name: 'Bash', icon: 'linux', command: '/bin/bash', args: ['--norc', '--noprofile'], env: {}, hidden: false, source: 'custom' };

const terminalFocused = `document.activeElement === document.querySelector('.terminal-view.is-focused .xterm-helper-textarea')`;
const tabCount = (n) => `document.querySelectorAll('.tab').length === ${n} && document.querySelectorAll('.terminal-view').length === ${n}`;
const activeTab = (n) => `document.querySelectorAll('.tab')[${n}]?.classList.contains('is-active')`;
// The Shortcuts section is the sixth of the navigation; New tab is the table's first row.
const SHORTCUTS_NAV = '.settings__nav-item:nth-of-type(6)';
const NEW_TAB_KEYCAP = '.shortcuts__row:first-child .keycap';

function savedKeybindings(dirs) {
  try {
    return JSON.parse(fs.readFileSync(settingsFile(dirs), 'utf8')).keybindings ?? null;
  } catch {
    return null; // being replaced
  }
}

const hasOverride = (dirs) => JSON.stringify(savedKeybindings(dirs)) === JSON.stringify([{ action: 'tab.new', keys: 'ctrl+alt+n' }]);

/** The app with its terminal focused and its window active. */
async function focusedWindow(app) {
  await app.waitFor(terminalFocused, 'the first terminal to have the focus');
  const win = await app.window();
  await win.activate();
  return win;
}

/** Presses keys and waits until the page has seen the key-down of code, then two frames more,
 * after which any tab those keys had opened would be drawn. */
async function pressAndSettle(app, win, keys, code) {
  await app.execute(`window.__seen = []; window.addEventListener('keydown', (e) => window.__seen.push(e.code), true);`);
  await win.key(keys);
  await app.waitFor(`window.__seen.includes('${code}')`, `the page to see ${code}`);
  await app.executeAsync(`const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
}

test('Ctrl+Alt+N recorded for New tab opens tabs instead of Ctrl+Shift+T, and survives a restart', async (t) => {
  const apps = [];
  try {
    const first = await startApp({
      name: t.name,
      prepare(dirs) {
        fs.mkdirSync(path.dirname(settingsFile(dirs)), { recursive: true });
        fs.writeFileSync(settingsFile(dirs), JSON.stringify({ general: { defaultProfile: 'bash' }, profiles: [BASH] }));
      },
    });
    apps.push(first);
    const win = await focusedWindow(first);
    await win.key('ctrl+comma');
    await first.waitFor(`document.querySelector('${SHORTCUTS_NAV}') !== null`, 'the settings dialog');
    await win.click(SHORTCUTS_NAV);
    await first.waitFor(`document.querySelector('${NEW_TAB_KEYCAP}') !== null`, 'the shortcuts table');
    await win.click(NEW_TAB_KEYCAP);
    await first.waitFor(`document.activeElement?.classList.contains('keycap--recording')`, 'the key recorder');
    await win.key('ctrl+alt+n');
    await first.waitFor(`document.querySelector('${NEW_TAB_KEYCAP}').textContent === 'Ctrl+Alt+N'`, 'the new combo in the table');
    await until(() => hasOverride(first.dirs), 'the override in the settings file');
    await first.screenshot(path.join(ARTIFACTS, 'shortcuts-editor.png'));

    await win.key('Escape');
    await first.waitFor(`document.querySelector('.modal--settings') === null`, 'the settings dialog to close');
    await first.waitFor(terminalFocused, 'the terminal to have the focus again');
    await pressAndSettle(first, win, 'ctrl+shift+t', 'KeyT');
    assert.equal(await first.execute(`return document.querySelectorAll('.tab').length`), 1, 'Ctrl+Shift+T opens no tab');
    await win.key('ctrl+alt+n');
    await first.waitFor(`${tabCount(2)} && ${activeTab(1)}`, 'a second, active tab from Ctrl+Alt+N');
    await first.close();

    const saved = fs.readFileSync(settingsFile(first.dirs), 'utf8');
    const second = await startApp({
      name: `${t.name} again`,
      prepare(dirs) {
        fs.mkdirSync(path.dirname(settingsFile(dirs)), { recursive: true });
        fs.writeFileSync(settingsFile(dirs), saved);
      },
    });
    apps.push(second);
    const again = await focusedWindow(second);
    assert.equal(hasOverride(second.dirs), true);
    await again.key('ctrl+alt+n');
    await second.waitFor(`${tabCount(2)} && ${activeTab(1)}`, 'a second tab from Ctrl+Alt+N after the restart');
    await pressAndSettle(second, again, 'ctrl+shift+t', 'KeyT');
    assert.equal(await second.execute(`return document.querySelectorAll('.tab').length`), 2, 'Ctrl+Shift+T opens no tab after the restart');
  } catch (error) {
    await apps.at(-1)?.screenshot(path.join(ARTIFACTS, 'shortcuts-editor-failed.png')).catch(() => {});
    throw error;
  } finally {
    for (const app of apps) {
      await app.close();
      fs.rmSync(app.dirs.root, { recursive: true, force: true });
    }
  }
});
