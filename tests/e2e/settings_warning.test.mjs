// The real app with a broken settings file: the page starts, loads the settings from the
// host and shows the host's load warning in the settings dialog's warning banner, and the
// first tab's shell starts from the defaults in use. The banner promises a backup only
// where a save keeps one: a settings file that cannot be read refuses the save instead.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { logFile, prepareSettings, settingsFile } from './app_files.mjs';
import { ENTER, typeInto } from './elements.mjs';
import { withApp } from './harness.mjs';
import { fileHolds } from './poll.mjs';

const ENGLISH_WARNING =
  'The settings file could not be read, so the defaults are in use. When you save a change, the original file will be kept as settings.json.bak.';
const ENGLISH_WARNING_SAVE_REFUSED =
  'The settings file could not be read, so the defaults are in use. Because it cannot be read, no backup of it can be kept: changes will not be saved until it can be read, and nothing in it will be overwritten.';

/** The app with settingsText in its settings file (in place before the start), or with
 * the file that settingsText(file) makes when it is a function, in English. */
const withSettingsText = (settingsText) => ({
  prepare: typeof settingsText === 'function' ? (dirs) => settingsText(settingsFile(dirs)) : prepareSettings(settingsText),
  // The interface follows the system language; this test reads the English texts.
  env: { LANG: 'en_US.UTF-8', LANGUAGE: 'en_US' },
});

/** Waits in the page until the start sequence has opened the dialog with its banner; what it shows. */
function warningBanner(app) {
  return app.executeAsync(`const done = arguments[0];
    const look = () => {
      const banner = document.querySelector('.modal--settings .banner--warning');
      if (!banner) return false;
      done({
        dialog: banner.closest('[role=dialog]').getAttribute('aria-label'),
        role: banner.getAttribute('role'),
        text: banner.querySelector('.banner__text').textContent,
        detail: banner.querySelector('.banner__detail').textContent,
        lang: document.documentElement.lang,
      });
      return true;
    };
    if (!look()) new MutationObserver((_, observer) => look() && observer.disconnect())
      .observe(document.body, { childList: true, subtree: true });`);
}

test('a broken settings file shows the host warning in the settings dialog', (t) =>
  withApp(
    t,
    async (app) => {
      const loaded = await app.invoke('settings_load');
      assert.equal(loaded.ok, true);
      const warning = loaded.value.warning;
      assert.ok(warning.startsWith(`${settingsFile(app.dirs)}: `), warning);
      assert.equal(loaded.value.onSave, 'backup');

      const shown = await warningBanner(app);
      assert.deepEqual(shown, { dialog: 'Settings', role: 'alert', text: ENGLISH_WARNING, detail: warning, lang: 'en-US' });
      // Escape reaches the dialog (not the terminal opened behind it) and closes it.
      await app.request('POST', app.s('/actions'), {
        actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: '\uE00C' }, { type: 'keyUp', value: '\uE00C' }] }],
      });
      await app.waitFor(`document.querySelector('.modal--settings') === null`, 'the dialog to close');
      // The defaults in use hold the shells found here: the first tab's shell runs a command.
      const ran = path.join(app.dirs.root, 'ran.txt');
      await typeInto(app, '.terminal-view .xterm-helper-textarea', `echo $((6*7)) > '${ran}'${ENTER}`);
      await fileHolds(ran, '42\n');
      // Nothing was written: the broken file stays until the next save.
      assert.equal(fs.readFileSync(settingsFile(app.dirs), 'utf8'), '{"version": 1,,}');
    },
    withSettingsText('{"version": 1,,}'),
  ));

test('a settings file that cannot be read shows a warning that promises no backup, and a change is refused', (t) =>
  withApp(
    t,
    async (app) => {
      const file = settingsFile(app.dirs);
      const loaded = await app.invoke('settings_load');
      assert.equal(loaded.ok, true);
      assert.deepEqual([loaded.value.warning, loaded.value.onSave], [`${file}: not a regular file`, 'refuse']);
      assert.deepEqual(await warningBanner(app), {
        dialog: 'Settings',
        role: 'alert',
        text: ENGLISH_WARNING_SAVE_REFUSED,
        detail: loaded.value.warning,
        lang: 'en-US',
      });
      const settings = { ...loaded.value.settings, general: { ...loaded.value.settings.general, confirmCloseRunning: false } };
      assert.deepEqual(await app.invoke('settings_save', { settings }), { ok: false, error: 'not a regular file' });
      // Nothing was replaced and no backup pretends to exist.
      assert.equal(fs.readlinkSync(file), '/dev/zero');
      assert.equal(fs.existsSync(`${file}.bak`), false);
    },
    withSettingsText((file) => {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.symlinkSync('/dev/zero', file);
    }),
  ));

test('an uncaught page error and an unhandled rejection reach the host log once each', (t) =>
  withApp(
    t,
    async (app) => {
      await app.execute(`setTimeout(() => { throw new Error('e2e-boom'); }, 0);
        Promise.reject(new Error('e2e-rejected'));`);
      // Both notifications have fired once a later timer has run.
      await app.executeAsync(`setTimeout(arguments[0], 0);`);
      // A main-thread command answered after the log calls were posted.
      assert.equal((await app.invoke('app_start_dir')).ok, true);

      // Read once the app has ended and its log is flushed.
      await app.close();
      const lines = fs.readFileSync(logFile(app.dirs), 'utf8').split('\n');
      const boom = lines.filter((l) => l.includes('e2e-boom'));
      const rejected = lines.filter((l) => l.includes('e2e-rejected'));
      assert.equal(boom.length, 1, lines.join('\n'));
      assert.match(boom[0], /\[ERROR\]\[[^\]]+\] \[ui\] .*e2e-boom \(.*:\d+\)$/);
      assert.equal(rejected.length, 1, lines.join('\n'));
      assert.match(rejected[0], /\[ERROR\]\[[^\]]+\] \[ui\] promessa rejeitada: Error: e2e-rejected$/);
    },
    withSettingsText('{}'),
  ));
