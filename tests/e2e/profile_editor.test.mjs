// The profile editor in the real app under real X input: a profile added in the shells
// section runs from the profile menu with its own variables, and a profile whose
// executable is missing is marked in the list and fails to start in its pane with the
// host's text.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings, savedSettings } from './app_files.mjs';
import { ARTIFACTS, withApp } from './harness.mjs';
import { FOCUSED_ROWS, TERMINAL_FOCUSED, focusedTerminal } from './page.mjs';
import { until } from './poll.mjs';

/** Bash alone, in English, with the DOM renderer (so the screen's rows can be read). */
const withBash = { prepare: prepareSettings(bashSettings({ language: 'en-US', terminal: { renderer: 'dom' } })) };

const savedProfiles = (dirs) => savedSettings(dirs)?.profiles ?? [];

/** A selector for the element among css whose text ends in text, after any icon (marked for the pointer). */
async function byText(app, css, text) {
  const mark = await app.execute(
    `const [css, text] = arguments;
     const el = [...document.querySelectorAll(css)].find((e) => e.lastChild?.textContent.trim() === text);
     if (!el) return null;
     el.dataset.e2eTarget = css + ' ' + text;
     return el.dataset.e2eTarget;`,
    css,
    text,
  );
  if (mark === null) throw new Error(`no ${css} reads ${text}`);
  return `[data-e2e-target=${JSON.stringify(mark)}]`;
}

/** The selector of the form control labelled label, scrolled into the window to be clicked. */
async function field(app, label) {
  const id = await app.execute(
    `const label = [...document.querySelectorAll('.profile-form label')].find((l) => l.textContent === arguments[0]);
     if (!label) return null;
     label.control.scrollIntoView({ block: 'center' });
     return label.htmlFor;`,
    label,
  );
  if (id === null) throw new Error(`no form field labelled ${label}`);
  return `[id=${JSON.stringify(id)}]`;
}

/** Clicks the form field labelled label and types text into it; waits until the field holds it
 * (the page may still be taking keys when the next click arrives). */
async function typeInto(app, win, label, text) {
  const selector = await field(app, label);
  await win.click(selector);
  await app.waitFor(`document.activeElement === document.querySelector(${JSON.stringify(selector)})`, `the ${label} field to have the focus`);
  await win.type(text);
  await app.waitFor(`document.querySelector(${JSON.stringify(selector)}).value === ${JSON.stringify(text)}`, `the ${label} field to hold ${text}`);
}

/** Opens the settings dialog on the shells section with the pointer. */
async function openShells(app, win) {
  await win.click('.toolbar-group .icon-button[aria-label="Settings"]');
  await app.waitFor(`document.querySelector('.modal--settings') !== null`, 'the settings dialog');
  await win.click(await byText(app, '.settings__nav-item', 'Shells'));
  await app.waitFor(`document.querySelector('.shells__list') !== null`, 'the shells list');
}

/** Opens the form for a new profile and fills it with the pointer and the keyboard, field by field. */
async function addProfile(app, win, { name, command, env }) {
  await win.click('.shells__add');
  // The name field has the focus from the start; clicking it keeps it there.
  await typeInto(app, win, 'Name', name);
  await typeInto(app, win, 'Executable', command);
  if (env) await typeInto(app, win, 'Environment variables', env);
}

/** Opens a tab from the profile menu with the pointer; waits for it to be the active, focused one. */
async function openFromProfileMenu(app, win, name, tabs) {
  await win.click('.split-button__menu');
  await app.waitFor(`document.querySelector('.context-menu') !== null`, 'the profile menu');
  await win.click(await byText(app, '.context-menu__item .context-menu__label', name));
  await app.waitFor(
    `document.querySelectorAll('.tab').length === ${tabs} && document.querySelectorAll('.tab')[${tabs - 1}].classList.contains('is-active')`,
    `tab ${tabs}, active`,
  );
}

const rowsText = `[...document.querySelectorAll('${FOCUSED_ROWS} > div')].map((row) => row.textContent.trimEnd())`;

test('a profile added in the shells section opens from the profile menu with its variable', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await openShells(app, win);
      await addProfile(app, win, { name: 'Dash', command: 'dash', env: 'FOO=bar' });
      await app.execute(`document.querySelector('.profile-form .button--primary').scrollIntoView({ block: 'center' })`);
      await win.click('.profile-form .button--primary');
      await until(() => savedProfiles(app.dirs).some((p) => p.id === 'dash'), 'the new profile to be saved');
      const dash = savedProfiles(app.dirs).find((p) => p.id === 'dash');
      assert.deepEqual(dash, { id: 'dash', name: 'Dash', icon: 'terminal', command: 'dash', args: [], env: { FOO: 'bar' }, hidden: false, source: 'custom' });
      await app.waitFor(`document.querySelector('.shells__row[data-profile-id="dash"]') !== null`, 'the row of Dash');
      await app.screenshot(path.join(ARTIFACTS, 'profile-editor-list.png'));

      await win.key('Escape');
      await app.waitFor(`document.querySelector('.modal--settings') === null && ${TERMINAL_FOCUSED}`, 'the dialog to close');
      await openFromProfileMenu(app, win, 'Dash', 2);
      await app.waitFor(TERMINAL_FOCUSED, 'the Dash terminal to have the focus');
      await win.type('echo $FOO\n');
      await app.waitFor(`${rowsText}.includes('bar')`, 'a line reading bar');
      const rows = await app.execute(`return ${rowsText}`);
      assert.ok(rows.some((row) => row.endsWith('echo $FOO')), rows.join('\n'));
    },
    withBash,
  ));

test('a profile with a missing executable is marked in the list and fails in its pane with the host\'s text', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await openShells(app, win);
      await addProfile(app, win, { name: 'Nowhere', command: 'no-such-shell' });
      // The form's own check, a moment after typing; it does not keep the profile from being saved.
      await app.waitFor(
        `document.querySelector('.profile-form__warning')?.textContent === 'Executable not found. You can save anyway.'`,
        'the form to warn',
      );
      await win.key('Return');
      await until(() => savedProfiles(app.dirs).some((p) => p.id === 'nowhere'), 'the new profile to be saved');
      const badges = `[...document.querySelectorAll('.shells__row[data-profile-id="nowhere"] .shells__badge')].map((b) => b.textContent)`;
      await app.waitFor(`${badges}.includes('Executable not found')`, 'the list to mark Nowhere');
      assert.deepEqual(await app.execute(`return ${badges}`), ['Custom', 'Executable not found']);
      assert.equal(await app.execute(`return document.querySelectorAll('.shells__badge--danger').length`), 1, 'bash is found');
      await app.screenshot(path.join(ARTIFACTS, 'profile-editor-not-found.png'));

      await win.key('Escape');
      await app.waitFor(`document.querySelector('.modal--settings') === null`, 'the dialog to close');
      await openFromProfileMenu(app, win, 'Nowhere', 2);
      await app.waitFor(
        `${rowsText}.some((row) => row.includes('Could not start the shell: executável não encontrado: no-such-shell'))`,
        'the pane to show the host\'s refusal',
      );
    },
    withBash,
  ));
