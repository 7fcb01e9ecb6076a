// The last session in the real app: with "restore the last session" on, the tabs (order,
// the user's title, the active one) and their scroll-back come back after a restart, each
// above a new shell's prompt; the session file is owner-only; a session file holding garbage
// gives one tab and a banner, and is kept as session.json.bak.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { bashSettings, prepareSession, savedSession, sessionFile } from './app_files.mjs';
import { loadCatalog } from './catalogs.mjs';
import { withApps } from './harness.mjs';
import { TERMINAL_FOCUSED, activeTab, focusedTerminal, screenShows, tabCount } from './page.mjs';
import { until } from './poll.mjs';

const SETTINGS = bashSettings({ prompt: '$ ', general: { onStart: 'restore' }, terminal: { renderer: 'dom' } });
const TITLES = `[...document.querySelectorAll('.tab .tab__title')].map((title) => title.textContent)`;

test('three tabs, one renamed and the second active, come back after a restart with their scroll-back', (t) =>
  withApps(t, async (start) => {
    const first = await start({ prepare: prepareSession(SETTINGS) });
    const win = await focusedTerminal(first);
    await win.type('seq 1 120; echo one-$((0+1))\n');
    await screenShows(first, 'one-1');
    await win.key('F2');
    await first.waitFor(`document.activeElement?.matches('.tab__rename')`, 'the rename field');
    await win.key('ctrl+a');
    await win.type('Numbers');
    await win.key('Return');
    await first.waitFor(`${TITLES}[0] === 'Numbers' && ${TERMINAL_FOCUSED}`, 'the renamed tab');
    for (const n of [2, 3]) {
      await win.key('ctrl+shift+t');
      await first.waitFor(`${tabCount(n)} && ${activeTab(n - 1)} && ${TERMINAL_FOCUSED}`, `tab ${n}`);
      await win.type(`echo tab-$((${n}*11))\n`);
      await screenShows(first, `tab-${n * 11}`);
    }
    await win.key('ctrl+2');
    await first.waitFor(`${activeTab(1)} && ${TERMINAL_FOCUSED}`, 'the second tab active');

    const saved = await until(() => {
      const s = savedSession(first.dirs);
      const text = (i) => s?.tabs?.[i]?.scrollback ?? '';
      return s?.tabs?.length === 3 && s.activeIndex === 1 && text(0).includes('one-1') && text(1).includes('tab-22') && text(2).includes('tab-33') && s;
    }, 'the session file to hold the three tabs');
    assert.deepEqual(saved.tabs.map((tab) => tab.title), ['Numbers', null, null]);
    assert.equal(fs.statSync(sessionFile(first.dirs)).mode & 0o777, 0o600);
    await first.close();

    const second = await start({ prepare: prepareSession(SETTINGS, first.dirs) });
    await second.waitFor(`${tabCount(3)} && ${activeTab(1)} && ${TERMINAL_FOCUSED}`, 'three tabs, the second active');
    const restored = (await loadCatalog('en-US')).terminal.restored;
    await screenShows(second, 'tab-22');
    await screenShows(second, restored);
    assert.equal(await second.execute(`return ${TITLES}[0]`), 'Numbers');
    const win2 = await focusedTerminal(second);
    await win2.key('ctrl+1');
    await second.waitFor(`${activeTab(0)} && ${TERMINAL_FOCUSED}`, 'the first tab');
    await screenShows(second, 'one-1');
    await screenShows(second, restored);
    await win2.type('echo new-$((5+5))\n');
    await screenShows(second, 'new-10');
  }));

test('a session file holding garbage gives one tab and a banner, and is kept as .bak', (t) =>
  withApps(t, async (start) => {
    const app = await start({ prepare: prepareSession(SETTINGS, '\u0001garbage{{') });
    const text = (await loadCatalog('en-US')).terminal.sessionUnreadable;
    await app.waitFor(`${tabCount(1)} && ${TERMINAL_FOCUSED}`, 'one tab');
    await app.waitFor(`[...document.querySelectorAll('.banner')].some((b) => b.textContent.includes(${JSON.stringify(text)}))`, 'the banner');
    assert.equal(fs.readFileSync(`${sessionFile(app.dirs)}.bak`, 'utf8'), '\u0001garbage{{');
  }));
