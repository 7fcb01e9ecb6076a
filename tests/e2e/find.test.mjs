// Find in the real app under real X input: a shell prints 1 … 5000, Ctrl+Shift+F opens the
// find bar, typing 4999 finds the one line and the screenshot shows it highlighted; a
// toggle searches again.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { ARTIFACTS, withApp } from './harness.mjs';

const terminalFocused = `document.activeElement === document.querySelector('.terminal-view.is-focused .xterm-helper-textarea')`;
const ROWS = '.terminal-view.is-focused .xterm-rows';
const settingsFile = (dirs) => path.join(dirs.config, 'TevraTerminal', 'settings.json');
const BASH = { id: 'bash', name: 'Bash', icon: 'linux', command: '/bin/bash', args: ['--norc', '--noprofile'], env: {}, hidden: false, source: 'custom' };

const withBash = {
  prepare(dirs) {
    fs.mkdirSync(path.dirname(settingsFile(dirs)), { recursive: true });
    const document = { general: { defaultProfile: 'bash' }, terminal: { renderer: 'dom' }, profiles: [BASH] };
    fs.writeFileSync(settingsFile(dirs), JSON.stringify(document));
  },
};

test('Ctrl+Shift+F and 4999 after seq 1 5000 finds the one match and highlights it', (t) =>
  withApp(
    t,
    async (app) => {
      await app.waitFor(terminalFocused, 'the first terminal to have the focus');
      const win = await app.window();
      await win.activate();
      await win.type('seq 1 5000; echo done-$((6*7))\n');
      await app.waitFor(`document.querySelector('${ROWS}').textContent.includes('done-42')`, 'seq to finish');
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
    withBash,
  ));

test('with foo Foo FOO on screen, Match case after typing foo searches again and finds the one match', (t) =>
  withApp(
    t,
    async (app) => {
      await app.waitFor(terminalFocused, 'the first terminal to have the focus');
      const win = await app.window();
      await win.activate();
      // The quotes keep the words off the command line: only the output holds them.
      await win.type('echo fo""o Fo""o FO""O\n');
      await app.waitFor(`[...document.querySelectorAll('${ROWS} > div')].some((row) => row.textContent.trim() === 'foo Foo FOO')`, 'the words on screen');
      await win.key('ctrl+shift+f');
      await app.waitFor(`document.activeElement?.classList.contains('search-bar__input')`, 'the find input to have the focus');
      await win.type('foo');
      await app.waitFor(`/^[123] of 3$/.test(document.querySelector('.search-bar__status')?.textContent)`, 'every foo to be found');
      await win.click('.search-bar__toggle[aria-label="Match case"]');
      await app.waitFor(`document.querySelector('.search-bar__toggle[aria-label="Match case"]').getAttribute('aria-pressed') === 'true'`, 'Match case to be on');
      await app.waitFor(`document.querySelector('.search-bar__status')?.textContent === '1 of 1'`, 'the lower-case match alone');
    },
    withBash,
  ));
