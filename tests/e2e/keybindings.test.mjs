// Key bindings in the real app under real X input (xdotool on openbox): tab shortcuts, the
// reload keys that reach the shell instead of reloading the page, the view mode switched by
// its shortcut and kept over a restart, and a binding that stays on its physical key under
// another keyboard layout.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { bashSettings, savedSettings, settingsFile, prepareSettings } from './app_files.mjs';
import { withApp, withApps } from './harness.mjs';
import { TERMINAL_FOCUSED, activeTab, focusedTerminal, screenShows, tabCount } from './page.mjs';
import { until } from './poll.mjs';
import { xtool } from './x11.mjs';

/** Bash with the DOM renderer (so the screen's rows can be read), plus more settings. */
const withBash = (more = {}) => ({ prepare: prepareSettings(bashSettings({ terminal: { renderer: 'dom' }, ...more })) });

/** The app with its terminal focused at a bash prompt, and its window active. */
async function atPrompt(app) {
  const win = await focusedTerminal(app);
  await win.type('echo ready-$((6*7))\n');
  await screenShows(app, 'ready-42');
  return win;
}

const savedViewMode = (dirs) => savedSettings(dirs)?.layout?.viewMode ?? null;

test('Ctrl+Shift+T opens a second tab and Ctrl+Shift+Tab returns to the first', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await atPrompt(app);
      await win.key('ctrl+shift+t');
      await app.waitFor(`${tabCount(2)} && ${activeTab(1)}`, 'a second, active tab');
      await app.waitFor(TERMINAL_FOCUSED, 'the new terminal to have the focus');
      await win.key('ctrl+shift+Tab');
      await app.waitFor(activeTab(0), 'the first tab to be active again');
      await screenShows(app, 'ready-42');
    },
    withBash(),
  ));

test('F5 leaves the page and its shell in place and Ctrl+R starts the shell\'s reverse search', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await atPrompt(app);
      // Registered after the app's own capturing handler, so it sees what that one did.
      await app.execute(`window.__stillHere = true;
        window.__keys = [];
        window.addEventListener('keydown', (e) => window.__keys.push([e.code, e.defaultPrevented]), true);`);
      await win.key('F5', 'ctrl+u', 'ctrl+r');
      await win.type('ready');
      await screenShows(app, "(reverse-i-search)`ready'");
      assert.equal(await app.execute('return window.__stillHere === true'), true, 'the page was not reloaded');
      const keys = await app.execute(`return window.__keys.filter(([code]) => ['F5', 'KeyU', 'KeyR'].includes(code))`);
      assert.deepEqual(keys.slice(0, 3), [
        ['F5', true],
        ['KeyU', false],
        ['KeyR', true],
      ]);
      await screenShows(app, 'ready-42');
      assert.equal(await app.execute('return document.querySelectorAll(".terminal-view").length'), 1);
    },
    withBash(),
  ));

test('Ctrl+Shift+G switches to the grid and the choice survives a restart', (t) =>
  withApps(t, async (start) => {
    const first = await start({ name: t.name, ...withBash() });
    const win = await atPrompt(first);
    await win.key('ctrl+shift+g');
    await until(() => savedViewMode(first.dirs) === 'grid', 'the grid view mode to be saved');
    await first.waitFor(`document.querySelector('.terminal-area--grid .cell-header') !== null`, 'the grid on screen');
    await first.close();

    const saved = fs.readFileSync(settingsFile(first.dirs), 'utf8');
    const second = await start({ name: `${t.name} again`, prepare: prepareSettings(saved) });
    // The restarted app starts in the grid: the shortcut now switches back to tabs.
    const again = await atPrompt(second);
    assert.equal(savedViewMode(second.dirs), 'grid');
    assert.equal(await second.execute(`return document.querySelector('.terminal-area--grid') !== null`), true);
    await again.key('ctrl+shift+g');
    await until(() => savedViewMode(second.dirs) === 'tabs', 'the tabs view mode to be saved');
    await second.waitFor(`document.querySelector('.terminal-area--grid') === null`, 'the tabs view on screen');
  }));

test('under a German layout a binding stays on its physical key, not on the character', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await atPrompt(app);
      await app.execute(`window.__keys = [];
        window.addEventListener('keydown', (e) => window.__keys.push({ code: e.code, key: e.key }), true);`);
      await xtool(app.display, 'setxkbmap', ['-layout', 'de']);
      try {
        // The German layout swaps Y and Z: the key that types "z" here is the physical Y key.
        await win.key('ctrl+shift+z');
        await app.waitFor(`${tabCount(2)} && ${activeTab(1)}`, 'a second tab from the physical Y key');
        await app.waitFor(TERMINAL_FOCUSED, 'the new terminal to have the focus');
        // The key that types "y" is the physical Z key, which is bound to nothing.
        await win.key('ctrl+shift+y');
        await app.waitFor(`window.__keys.some((k) => k.code === 'KeyZ')`, 'the physical Z key');
        const pressed = await app.execute(`return window.__keys.filter((k) => /^Key[YZ]$/.test(k.code))`);
        assert.deepEqual(
          pressed.map((k) => [k.code, k.key.toLowerCase()]),
          [
            ['KeyY', 'z'],
            ['KeyZ', 'y'],
          ],
        );
        // Two frames later any tab that key had opened would be drawn.
        const tabs = await app.executeAsync(`const done = arguments[0];
          requestAnimationFrame(() => requestAnimationFrame(() => done(document.querySelectorAll('.tab').length)));`);
        assert.equal(tabs, 2);
      } finally {
        await xtool(app.display, 'setxkbmap', ['-layout', 'us']);
      }
    },
    withBash({ keybindings: [{ action: 'tab.new', keys: 'ctrl+shift+y' }] }),
  ));
