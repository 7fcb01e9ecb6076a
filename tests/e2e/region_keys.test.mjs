// The region keys in the real app under real X input (xdotool on openbox): from a
// terminal, F6 reaches the tab list, the arrows pick the third tab and Enter shows it,
// F6 goes on to the toolbar and the window buttons, Enter on Maximize maximizes the
// window (read from the window manager), and Escape gives the focus back to the
// terminal, where typed keys reach the shell.
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { activeTab, focusedTerminal, tabCount, TERMINAL_FOCUSED } from './page.mjs';
import { fileHolds, until } from './poll.mjs';

const focusIs = (css) => `document.activeElement?.matches(${JSON.stringify(css)}) === true`;
const focusedTab = (n) => `document.activeElement !== null && document.activeElement === document.querySelectorAll('[role="tab"]')[${n}]`;

test('F6 walks from the terminal to the tabs and the window buttons, Escape comes back', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await win.key('ctrl+shift+t');
      await app.waitFor(tabCount(2), 'a second tab');
      await win.key('ctrl+shift+t');
      await app.waitFor(tabCount(3), 'a third tab');
      await win.key('ctrl+1');
      await app.waitFor(`${activeTab(0)} && ${TERMINAL_FOCUSED}`, 'the first terminal to be active and focused');

      await win.key('F6');
      await app.waitFor(focusedTab(0), 'the active tab to take the focus');
      await win.key('Right', 'Right');
      await app.waitFor(focusedTab(2), 'the third tab to take the focus');
      await win.key('Return');
      await app.waitFor(`${activeTab(2)} && ${focusedTab(2)}`, 'the third tab to be shown, its tab keeping the focus');

      await win.key('F6');
      await app.waitFor(focusIs('.toolbar-group button'), 'the toolbar to take the focus');
      await win.key('F6');
      await app.waitFor(focusIs('.window-controls__button:nth-child(1)'), 'Minimize to take the focus');
      await win.key('Tab');
      await app.waitFor(focusIs('.window-controls__button:nth-child(2)'), 'Maximize to take the focus');
      await win.key('Return');
      await until(async () => (await win.states()).includes('maximized_horz'), 'the window to be maximized');

      await win.key('Escape');
      await app.waitFor(`${TERMINAL_FOCUSED} && ${activeTab(2)}`, 'the third terminal to have the focus back');
      const file = path.join(app.dirs.root, 'typed.txt');
      await win.type(`echo ok > '${file}'\n`);
      await fileHolds(file, 'ok\n');
    },
    { prepare: prepareSettings(bashSettings()) },
  ));
