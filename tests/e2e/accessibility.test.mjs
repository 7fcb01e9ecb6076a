// axe-core inside the real app's WebKit page, in Solarized Light (the built-in theme whose
// own colours read worst): the main window, then the settings dialog opened with the real
// pointer, each without a serious or critical colour-contrast finding.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { ARTIFACTS, withApp } from './harness.mjs';

const AXE_SOURCE = fs.readFileSync(createRequire(path.join(import.meta.dirname, '../../view/package.json')).resolve('axe-core/axe.min.js'), 'utf8');

/** Parts of the page kept out of the rule, each with its reason. */
const EXCLUDED = {
  '.xterm-rows': "a terminal draws its text in the theme's terminal palette, which the chrome does not recolour",
  '.theme-card__preview': "draws a theme's terminal palette exactly as its terminals will",
};

const ENGLISH = { LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: 'en_US.UTF-8' };

/** The page's serious and critical colour-contrast findings, as "target: summary" texts. */
async function contrastFindings(app) {
  if ((await app.execute('return typeof window.axe')) === 'undefined') {
    // Through the driver, which the page's content policy does not apply to.
    await app.execute(`${AXE_SOURCE}\n;return true;`);
  }
  return app.executeAsync(
    `const [excluded, done] = arguments;
     window.axe
       .run({ include: [document], exclude: excluded.map((selector) => [selector]) }, { runOnly: { type: 'rule', values: ['color-contrast'] } })
       .then(
         (results) => done(results.violations
           .filter((rule) => rule.impact === 'serious' || rule.impact === 'critical')
           .flatMap((rule) => rule.nodes.map((node) => node.target.join(' ') + ': ' + node.failureSummary))),
         (error) => done(['axe failed: ' + error]));`,
    Object.keys(EXCLUDED),
  );
}

test('the main window and the settings dialog read in Solarized Light inside the app', (t) =>
  withApp(
    t,
    async (app) => {
      await app.waitFor(`document.querySelector('.terminal-view .xterm') !== null`, 'the first terminal');
      await app.waitFor(
        `getComputedStyle(document.documentElement).getPropertyValue('--color-tab-active').trim() === '#fdf6e3'`,
        'Solarized Light on screen',
      );
      assert.deepEqual(await contrastFindings(app), [], 'the main window');

      const win = await app.window();
      await win.activate();
      await win.click('.toolbar-group .icon-button[aria-label="Settings"]');
      await app.waitFor(`document.querySelector('.modal--settings .settings__section') !== null`, 'the settings dialog');
      await app.screenshot(path.join(ARTIFACTS, 'accessibility-settings-solarized-light.png'));
      assert.deepEqual(await contrastFindings(app), [], 'the settings dialog');
    },
    { env: ENGLISH, prepare: prepareSettings(bashSettings({ prompt: 'ready$ ', theme: { selected: 'solarized-light' } })) },
  ));
