// The keyboard focus in the real app under real X input (xdotool, wmctrl on openbox): after
// a window control, a click on the active tab or in the terminal's padding, or a menu is
// done, keys typed on the keyboard reach the shell of the active terminal, also once the
// window is restored and active again.
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { focusedTerminal, TERMINAL_FOCUSED } from './page.mjs';
import { fileHolds, until } from './poll.mjs';

const noMenu = `document.querySelector('.context-menu') === null`;

const paneMenu = (win) => win.click({ x: 300, y: 300 }, { button: 3 });

for (const { name, act } of [
  {
    name: 'minimize, then restore',
    act: async (app, win) => {
      await win.click('.window-controls__button:nth-child(1)');
      await until(async () => (await win.states()).includes('hidden'), 'the window to be minimized');
      await win.restore();
    },
  },
  {
    name: 'maximize',
    act: async (app, win) => {
      await win.click('.window-controls__button:nth-child(2)');
      await until(async () => (await win.states()).includes('maximized_horz'), 'the window to be maximized');
    },
  },
  { name: 'a click on the active tab', act: (app, win) => win.click('.tab.is-active') },
  {
    name: 'a click in the padding left of the first column',
    act: async (app, win) => {
      // Just left of the first column: the window's resize edge takes presses nearer its border.
      const point = await app.execute(`const text = document.querySelector('.terminal-view.is-focused .xterm-screen').getBoundingClientRect();
        return { x: text.left - 1, y: text.top + text.height / 2 };`);
      await win.click(point);
      await app.waitFor(TERMINAL_FOCUSED, 'the terminal to keep the focus');
    },
  },
  {
    name: 'Escape on the tab menu',
    act: async (app, win) => {
      await win.click('.tab.is-active', { button: 3 });
      await app.waitFor(`document.activeElement?.matches('.context-menu__item')`, 'the tab menu');
      await win.key('Escape');
    },
  },
  {
    name: 'Escape on the pane menu',
    act: async (app, win) => {
      await paneMenu(win);
      await app.waitFor(`document.activeElement?.matches('.context-menu__item')`, 'the pane menu');
      await win.key('Escape');
    },
  },
  {
    name: 'Clear from the pane menu',
    act: async (app, win) => {
      await paneMenu(win);
      await app.waitFor(`document.activeElement?.matches('.context-menu__item')`, 'the pane menu');
      await win.click('.context-menu__item:last-child');
    },
  },
]) {
  test(`after ${name}, typed keys reach the shell`, (t) =>
    withApp(
      t,
      async (app) => {
        const win = await focusedTerminal(app);
        await act(app, win);
        await app.waitFor(noMenu, 'the menu to close');
        const file = path.join(app.dirs.root, 'typed.txt');
        await win.type(`echo ok > '${file}'\n`);
        await fileHolds(file, 'ok\n');
      },
      // The pane menu on right click (not right-click paste).
      { prepare: prepareSettings(bashSettings({ general: { rightClickPaste: false } })) },
    ));
}
