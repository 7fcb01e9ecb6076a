// Themes in the real app under real X input: a Windows Terminal colour scheme file (with
// its `purple` names) is imported through the native GTK open-file dialog, picked, and the
// terminal is drawn in its background; the theme file is a complete theme document in the
// themes folder; after a restart the theme is on screen before the first shell prints.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { savedSettings, settingsFile, writeSettings } from './app_files.mjs';
import { ARTIFACTS, withApps } from './harness.mjs';
import { until } from './poll.mjs';
import { nativeDialog, xtool } from './x11.mjs';

const SCHEME = {
  name: 'Tevra Purple Night',
  background: '#3b1f4a',
  foreground: '#ece4f0',
  cursorColor: '#ffb86c',
  selectionBackground: '#5c3a70',
  black: '#1b1020', red: '#e0607e', green: '#7bd88f', yellow: '#fce566',
  blue: '#6c9ef8', purple: '#c792ea', cyan: '#5ad4e6', white: '#d8d0dc',
  brightBlack: '#6b5a75', brightRed: '#ff7a95', brightGreen: '#98f0a8', brightYellow: '#fff08a',
  brightBlue: '#8cb4ff', brightPurple: '#e0b0ff', brightCyan: '#7ee8f8', brightWhite: '#ffffff',
};
const THEME_ID = 'tevra-purple-night';

const ANSI = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white', 'brightBlack', 'brightRed',
  'brightGreen', 'brightYellow', 'brightBlue', 'brightMagenta', 'brightCyan', 'brightWhite'];
const UI = ['accent', 'background', 'border', 'surface', 'surfaceHover', 'tabActive', 'tabInactive', 'text', 'textMuted'];

const configFolder = (dirs) => path.join(dirs.config, 'TevraTerminal');

/** The colour drawn at a page point, from a WebDriver screenshot (kept as file). */
async function pixelAt(app, point, file) {
  await app.screenshot(file);
  const scale = await app.execute('return devicePixelRatio');
  const x = Math.round(point.x * scale);
  const y = Math.round(point.y * scale);
  const read = spawnSync('convert', [file, '-format', `%[hex:u.p{${x},${y}}]`, 'info:-'], { encoding: 'utf8' });
  if (read.status !== 0) throw new Error(`convert: ${read.stderr}`);
  return `#${read.stdout.trim().slice(0, 6).toLowerCase()}`;
}

/** The middle of the active terminal, in page coordinates: nothing is printed there. */
function terminalMiddle(app) {
  return app.execute(`const r = document.querySelector('.terminal-view .terminal-host').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`);
}

async function waitForTerminalColor(app, color, file) {
  const point = await terminalMiddle(app);
  let seen;
  await until(async () => (seen = await pixelAt(app, point, file)) === color, `the terminal drawn in ${color}`, 15000)
    .catch((error) => {
      throw new Error(`${error.message}; it is ${seen}`);
    });
}

const rootColor = (name) => `getComputedStyle(document.documentElement).getPropertyValue('${name}').trim()`;
const checkedCard = `document.querySelector('.theme-card [role=radio][aria-checked=true]')?.closest('.theme-card')?.dataset.themeId`;

/** Chooses the file in the GTK open-file dialog the app has just opened: the location
 * entry (Ctrl+L) takes the typed path, Return opens it. A Return that only closed the
 * entry's completion list leaves the dialog open: Return is pressed again, while the
 * dialog still has the focus. */
async function chooseInFileDialog(app, mainWindow, file) {
  const x = (...args) => xtool(app.display, 'xdotool', args);
  const dialog = await nativeDialog(app, mainWindow);
  await x('key', '--delay', '12', 'ctrl+l');
  await x('type', '--delay', '12', '--', file);
  for (let presses = 1; ; presses++) {
    if (!(await dialog.active())) throw new Error('the open-file dialog lost the focus');
    await x('key', 'Return');
    if (await until(dialog.closed, 'the open-file dialog to close', 3000).catch(() => false)) return;
    if (presses === 5) throw new Error(`the open-file dialog is still open after ${presses} presses of Return`);
  }
}

// The interface follows the system language; the test reads the English texts.
const ENGLISH = { LANG: 'en_US.UTF-8', LANGUAGE: 'en_US' };

test('an imported colour scheme colours the terminal, is stored whole, and is on screen after a restart before the shell prints', (t) =>
  withApps(t, async (start) => {
    // First start: the settings button opens the dialog with the theme picker in it.
    const first = await start({
      name: 'themes-import',
      env: ENGLISH,
      prepare(dirs) {
        fs.mkdirSync(path.join(dirs.home, 'schemes'));
        fs.writeFileSync(path.join(dirs.home, 'schemes', 'purple-night.json'), JSON.stringify(SCHEME, null, 2));
      },
    });
    await first.waitFor(`document.querySelector('.terminal-view .xterm') !== null`, 'the first terminal');
    const win = await first.window();
    await win.activate();
    await win.click('.toolbar-group .icon-button[aria-label="Settings"]');
    await first.waitFor(`document.querySelector('.settings__nav-item:nth-of-type(2)') !== null`, 'the settings dialog');
    await win.click('.settings__nav-item:nth-of-type(2)');
    await first.waitFor(`document.querySelector('.theme-picker') !== null`, 'the theme picker');
    await win.click('.theme-picker__import .button');
    await chooseInFileDialog(first, win, path.join(first.dirs.home, 'schemes', 'purple-night.json'));
    await first.waitFor(`document.querySelector('.theme-picker [role=status]').textContent !== ''`, 'the import to finish');
    assert.equal(await first.execute(`return document.querySelector('.theme-picker [role=status]').textContent`), 'Theme imported: Tevra Purple Night');
    await first.waitFor(`${checkedCard} === '${THEME_ID}'`, 'the imported theme to be chosen');

    // Picking another card and then the imported one again, with the real pointer.
    await win.click('[data-theme-id="nord"] [role=radio]');
    await first.waitFor(`${rootColor('--color-tab-active')} === '#2e3440'`, 'Nord on screen');
    await win.click(`[data-theme-id="${THEME_ID}"] [role=radio]`);
    await first.waitFor(`${rootColor('--color-tab-active')} === '${SCHEME.background}'`, 'the imported theme on screen');
    await first.screenshot(path.join(ARTIFACTS, 'themes-picker.png'));

    await win.key('Escape');
    await first.waitFor(`document.querySelector('.modal--settings') === null`, 'the settings dialog to close');
    await waitForTerminalColor(first, SCHEME.background, path.join(ARTIFACTS, 'themes-imported.png'));
    // The choice is saved as `selected` alone.
    await until(
      () => JSON.stringify(savedSettings(first.dirs)?.theme) === JSON.stringify({ selected: THEME_ID }),
      'the settings file to hold the choice',
    );
    await first.close();

    // The theme file: a complete theme document, the `purple` names read as magenta.
    const stored = JSON.parse(fs.readFileSync(path.join(configFolder(first.dirs), 'themes', `${THEME_ID}.json`), 'utf8'));
    assert.deepEqual(Object.keys(stored), ['id', 'name', 'terminal', 'type', 'ui']);
    assert.deepEqual({ id: stored.id, name: stored.name, type: stored.type }, { id: THEME_ID, name: SCHEME.name, type: 'dark' });
    assert.deepEqual(Object.keys(stored.terminal).sort(), ['background', 'cursor', 'cursorAccent', 'foreground', 'selectionBackground', ...ANSI].sort());
    assert.deepEqual(Object.keys(stored.ui).sort(), UI);
    assert.deepEqual(
      [stored.terminal.magenta, stored.terminal.brightMagenta, stored.terminal.cursor, stored.terminal.cursorAccent],
      [SCHEME.purple, SCHEME.brightPurple, SCHEME.cursorColor, SCHEME.background],
    );

    // Second start, with the same folders. The default shell waits for a line before it
    // prints anything, so the screen can be looked at before the first prompt; the DOM
    // renderer lets the page read what the terminal shows.
    const settings = JSON.parse(fs.readFileSync(settingsFile(first.dirs), 'utf8'));
    settings.profiles.push({ id: 'gated', name: 'Gated', command: '/bin/sh', args: ['-c', 'read go; PS1="ready> " exec /bin/sh -i'], source: 'custom' });
    settings.general.defaultProfile = 'gated';
    settings.terminal = { renderer: 'dom' };
    const second = await start({
      name: 'themes-restart',
      env: ENGLISH,
      prepare(dirs) {
        fs.cpSync(first.dirs.config, dirs.config, { recursive: true });
        writeSettings(dirs, settings);
      },
    });
    await second.waitFor(`document.querySelector('.terminal-view .xterm') !== null`, 'the first terminal');
    assert.equal(await second.execute(`return ${rootColor('--color-tab-active')}`), SCHEME.background);
    await waitForTerminalColor(second, SCHEME.background, path.join(ARTIFACTS, 'themes-restart-before-prompt.png'));
    // Nothing printed yet: the terminal's rows are empty.
    assert.equal(await second.execute(`return document.querySelector('.terminal-view .xterm-rows')?.textContent.trim() ?? ''`), '');

    const again = await second.window();
    await again.activate();
    await again.click('.terminal-view .terminal-host');
    await again.key('Return');
    await second.waitFor(`(document.querySelector('.terminal-view .xterm-rows')?.textContent ?? '').includes('ready>')`, 'the first prompt');
    await waitForTerminalColor(second, SCHEME.background, path.join(ARTIFACTS, 'themes-restart-prompt.png'));
  }));
