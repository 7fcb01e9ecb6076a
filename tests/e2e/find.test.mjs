// Find in the real app under real X input: a shell prints 1 … 5000, Ctrl+Shift+F opens the
// find bar, typing 4999 finds the one line and the screenshot shows it highlighted; a
// toggle searches again.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { ARTIFACTS, withApp } from './harness.mjs';
import { FOCUSED_ROWS, focusedTerminal } from './page.mjs';

test('Ctrl+Shift+F and 4999 after seq 1 5000 finds the one match and highlights it', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      await win.type('seq 1 5000; echo done-$((6*7))\n');
      await app.waitFor(`document.querySelector('${FOCUSED_ROWS}').textContent.includes('done-42')`, 'seq to finish');
      await win.key('ctrl+shift+f');
      await app.waitFor(`document.activeElement?.classList.contains('search-bar__input')`, 'the find input to have the focus');
      await win.type('4999');
      await app.waitFor(`document.querySelector('.search-bar__status')?.textContent === '1 of 1'`, 'the status to read 1 of 1');
      await app.waitFor(
        `document.querySelectorAll('.terminal-view.is-focused .xterm-find-result-decoration, .terminal-view.is-focused .xterm-find-active-result-decoration').length > 0`,
        'the match to be highlighted',
      );
      assert.equal(await app.execute(`return document.querySelector('.search-bar__input').value`), '4999');
      await app.screenshot(path.join(ARTIFACTS, 'find-4999.png'));
    },
    { prepare: prepareSettings(bashSettings({ terminal: { renderer: 'dom' } })) },
  ));

test('with foo Foo FOO on screen, Match case after typing foo searches again and finds the one match', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      // The quotes keep the words off the command line: only the output holds them.
      await win.type('echo fo""o Fo""o FO""O\n');
      await app.waitFor(`[...document.querySelectorAll('${FOCUSED_ROWS} > div')].some((row) => row.textContent.trim() === 'foo Foo FOO')`, 'the words on screen');
      await win.key('ctrl+shift+f');
      await app.waitFor(`document.activeElement?.classList.contains('search-bar__input')`, 'the find input to have the focus');
      await win.type('foo');
      await app.waitFor(`/^[123] of 3$/.test(document.querySelector('.search-bar__status')?.textContent)`, 'every foo to be found');
      await win.click('.search-bar__toggle[aria-label="Match case"]');
      await app.waitFor(`document.querySelector('.search-bar__toggle[aria-label="Match case"]').getAttribute('aria-pressed') === 'true'`, 'Match case to be on');
      await app.waitFor(`document.querySelector('.search-bar__status')?.textContent === '1 of 1'`, 'the lower-case match alone');
    },
    { prepare: prepareSettings(bashSettings({ terminal: { renderer: 'dom' } })) },
  ));
