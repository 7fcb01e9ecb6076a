// Links programs write (OSC 8) in the real app: Ctrl+click opens an http address through the
// system opener (here the desktop's handler for https addresses, a small script of the
// test's own named in the app's mimeapps.list), and a javascript: one is refused: logged,
// nothing opened, no dialog of the engine.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, logFile, writeSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { focusedTerminal, screenShows } from './page.mjs';
import { fileHolds, fileMatching } from './poll.mjs';

/** Makes a script the desktop's handler of http and https addresses; it appends each address to opened. */
function installBrowser(dirs, opened) {
  const script = path.join(dirs.root, 'browser.sh');
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`, { mode: 0o755 });
  const applications = path.join(dirs.home, '.local', 'share', 'applications');
  fs.mkdirSync(applications, { recursive: true });
  fs.writeFileSync(
    path.join(applications, 'test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
  );
  fs.writeFileSync(
    path.join(dirs.config, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\nx-scheme-handler/https=test-browser.desktop\n',
  );
}

/** Page coordinates of the middle of a cell of the visible pane. */
function cellCentre(app, col, row) {
  return app.execute(
    `const [col, row] = arguments;
     const pane = document.querySelector('.terminal-view.is-visible');
     const screen = pane.querySelector('.xterm-screen').getBoundingClientRect();
     const area = pane.querySelector('.xterm-helper-textarea').style;
     return { x: screen.left + parseFloat(area.width) * (col + 0.5), y: screen.top + parseFloat(area.height) * (row + 0.5) };`,
    col,
    row,
  );
}

async function ctrlClick(win, point) {
  await win.moveTo(point);
  await win.moveTo({ x: point.x + 2, y: point.y });
  await win.tool('xdotool', ['keydown', 'ctrl']);
  try {
    await win.click({ x: point.x + 3, y: point.y });
  } finally {
    await win.tool('xdotool', ['keyup', 'ctrl']);
  }
}

test('Ctrl+click on a link a program wrote opens it through the system opener; a javascript: one is refused and logged', (t) => {
  let opened;
  return withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      const script = path.join(app.dirs.root, 'links.sh');
      fs.writeFileSync(
        script,
        String.raw`printf '\e[H\e[2J\e]8;;https://example.com/osc-8?x=1\e\\open me\e]8;;\e\\\n\e]8;;javascript:alert(1)\e\\refuse me\e]8;;\e\\\n'` + '\n',
      );
      await win.type(`bash '${script}'\n`);
      await screenShows(app, 'refuse');

      await ctrlClick(win, await cellCentre(app, 2, 0));
      await fileHolds(opened, 'https://example.com/osc-8?x=1\n');

      await ctrlClick(win, await cellCentre(app, 2, 1));
      const log = logFile(app.dirs);
      await fileMatching(log, (text) => text.includes('only http, https and mailto addresses open: javascript:alert(1)'), 'the refusal');
      assert.equal(fs.readFileSync(opened, 'utf8'), 'https://example.com/osc-8?x=1\n');
      // No dialog of the engine is open.
      await assert.rejects(app.request('GET', app.s('/alert/text')), /no such alert/);
    },
    {
      prepare: (dirs) => {
        opened = path.join(dirs.root, 'opened.txt');
        installBrowser(dirs, opened);
        writeSettings(dirs, bashSettings());
      },
    },
  );
});
