// The shortcuts editor in the real app under real X input: Ctrl+Alt+N recorded for New tab
// in the editor opens a tab once the dialog is closed, Ctrl+Shift+T no longer does, and the
// override is in the settings file and still works after a restart.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings, savedSettings, settingsFile } from './app_files.mjs';
import { ARTIFACTS, withApps } from './harness.mjs';
import { TERMINAL_FOCUSED, activeTab, focusedTerminal, tabCount } from './page.mjs';
import { until } from './poll.mjs';

// The Shortcuts section is the sixth of the navigation; New tab is the table's first row.
const SHORTCUTS_NAV = '.settings__nav-item:nth-of-type(6)';
const NEW_TAB_KEYCAP = '.shortcuts__row:first-child .keycap';

const savedKeybindings = (dirs) => savedSettings(dirs)?.keybindings ?? null;

const hasOverride = (dirs) => JSON.stringify(savedKeybindings(dirs)) === JSON.stringify([{ action: 'tab.new', keys: 'ctrl+alt+n' }]);

/** Presses keys and waits until the page has seen the key-down of code, then two frames more,
 * after which any tab those keys had opened would be drawn. */
async function pressAndSettle(app, win, keys, code) {
  await app.execute(`window.__seen = []; window.addEventListener('keydown', (e) => window.__seen.push(e.code), true);`);
  await win.key(keys);
  await app.waitFor(`window.__seen.includes('${code}')`, `the page to see ${code}`);
  await app.executeAsync(`const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
}

test('Ctrl+Alt+N recorded for New tab opens tabs instead of Ctrl+Shift+T, and survives a restart', (t) =>
  withApps(t, async (start) => {
    const first = await start({ name: t.name, prepare: prepareSettings(bashSettings()) });
    const win = await focusedTerminal(first);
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
    await first.waitFor(TERMINAL_FOCUSED, 'the terminal to have the focus again');
    await pressAndSettle(first, win, 'ctrl+shift+t', 'KeyT');
    assert.equal(await first.execute(`return document.querySelectorAll('.tab').length`), 1, 'Ctrl+Shift+T opens no tab');
    await win.key('ctrl+alt+n');
    await first.waitFor(`${tabCount(2)} && ${activeTab(1)}`, 'a second, active tab from Ctrl+Alt+N');
    await first.close();

    const saved = fs.readFileSync(settingsFile(first.dirs), 'utf8');
    const second = await start({ name: `${t.name} again`, prepare: prepareSettings(saved) });
    const again = await focusedTerminal(second);
    assert.equal(hasOverride(second.dirs), true);
    await again.key('ctrl+alt+n');
    await second.waitFor(`${tabCount(2)} && ${activeTab(1)}`, 'a second tab from Ctrl+Alt+N after the restart');
    await pressAndSettle(second, again, 'ctrl+shift+t', 'KeyT');
    assert.equal(await second.execute(`return document.querySelectorAll('.tab').length`), 2, 'Ctrl+Shift+T opens no tab after the restart');
  }));
