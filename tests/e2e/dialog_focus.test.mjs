// The settings dialog keeps the keyboard under real X input (xdotool on openbox) after an
// action that takes the focus from its control: cancelling the theme import's native
// file dialog, Detect again, a confirmed Restore all defaults. The control that started
// the action has the focus back (the dialog's box, when the control is now disabled),
// and Escape closes the dialog.
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { focusedTerminal } from './page.mjs';
import { until } from './poll.mjs';
import { nativeDialog, xtool } from './x11.mjs';

const ENGLISH = { LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: 'en_US.UTF-8' };

const SETTINGS = bashSettings({ keybindings: [{ action: 'tab.new', keys: 'ctrl+alt+n' }] });

/** The button in the open dialog with this text, as a script expression. */
const button = (text) => `[...document.querySelectorAll('.modal--settings button')].find((b) => b.textContent.trim() === ${JSON.stringify(text)})`;

/** Shows the dialog's section named label (a navigation entry), with the real pointer. */
async function showSection(app, win, label) {
  const index = await app.execute(
    `return [...document.querySelectorAll('.settings__nav-item')].findIndex((item) => item.textContent.trim() === arguments[0]) + 1;`,
    label,
  );
  if (index === 0) throw new Error(`no section ${label}`);
  await win.click(`.settings__nav-item:nth-of-type(${index})`);
  await app.waitFor(`document.querySelector('.settings__nav-item:nth-of-type(${index})').getAttribute('aria-current') !== null`, `the ${label} section`);
}

/** Closes the native dialog the app has just opened with Escape. */
async function cancelNativeDialog(app, mainWindow) {
  const dialog = await nativeDialog(app, mainWindow);
  await xtool(app.display, 'xdotool', ['key', 'Escape']);
  await until(dialog.closed, 'the open-file dialog to close');
  await mainWindow.activate();
}

for (const { name, section, act, focused } of [
  {
    name: 'cancelling the theme import\'s file dialog',
    section: 'Appearance',
    act: async (app, win) => {
      await win.click('.theme-picker__import .button');
      await cancelNativeDialog(app, win);
      await app.waitFor(`!document.querySelector('.theme-picker__import .button').disabled`, 'the import to end');
    },
    focused: `document.activeElement === document.querySelector('.theme-picker__import .button')`,
  },
  {
    name: 'Detect again',
    section: 'Shells',
    act: async (app, win) => {
      await app.waitFor(`${button('Detect again')} !== undefined`, 'the Detect again button');
      await win.click({ ...(await app.execute(`const r = ${button('Detect again')}.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`)) });
      await app.waitFor(`!${button('Detect again')}.disabled`, 'the detection to end');
    },
    focused: `document.activeElement === ${button('Detect again')}`,
  },
  {
    name: 'a confirmed Restore all defaults',
    section: 'Shortcuts',
    act: async (app, win) => {
      await win.click({ ...(await app.execute(`const r = ${button('Restore all defaults')}.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`)) });
      await app.waitFor(`document.activeElement?.matches('.modal--confirm .button--danger')`, 'the question');
      await win.key('Return');
      await app.waitFor(`document.querySelector('.modal--confirm') === null && ${button('Restore all defaults')}.disabled`, 'the shortcuts restored');
    },
    // The button is disabled now: the dialog's box holds the focus.
    focused: `document.activeElement === document.querySelector('.modal--settings')`,
  },
]) {
  test(`after ${name}, the focus is back and Escape closes the settings dialog`, (t) =>
    withApp(
      t,
      async (app) => {
        const win = await focusedTerminal(app);
        await win.click('.toolbar-group .icon-button[aria-label="Settings"]');
        await app.waitFor(`document.querySelector('.modal--settings') !== null`, 'the settings dialog');
        await showSection(app, win, section);
        await act(app, win);
        await app.waitFor(focused, 'the focus to be back');
        await win.key('Escape');
        await app.waitFor(`document.querySelector('.modal--settings') === null`, 'the settings dialog to close');
      },
      { prepare: prepareSettings(SETTINGS), env: ENGLISH },
    ));
}
