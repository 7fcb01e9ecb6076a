// The last session in the real app: with "restore the last session" on, the tabs (order,
// the user's titles, the active one, the folder each shell was in, the view mode) and their
// scroll-back come back after a restart, each above a new shell's prompt; the session file
// is owner-only; a smaller scroll-back setting keeps less; a session file holding garbage
// gives one tab and a banner, and is kept as session.json.bak.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSession, savedSession, savedSettings, sessionFile } from './app_files.mjs';
import { loadCatalog } from './catalogs.mjs';
import { withApps } from './harness.mjs';
import { FOCUSED_ROWS, TERMINAL_FOCUSED, activeTab, focusedTerminal, screenShows, tabCount } from './page.mjs';
import { fileMatching, until } from './poll.mjs';

const SETTINGS = bashSettings({ prompt: '$ ', general: { onStart: 'restore' }, terminal: { renderer: 'dom' } });
const TITLES = `[...document.querySelectorAll('.tab .tab__title')].map((title) => title.textContent)`;

const ROWS = `[...document.querySelectorAll('${FOCUSED_ROWS} > div')].map((row) => row.textContent.trimEnd())`;

/** Renames the active tab with F2, as a user does. */
async function rename(app, win, index, title) {
  await win.key('F2');
  await app.waitFor(`document.activeElement?.matches('.tab__rename')`, 'the rename field');
  await win.key('ctrl+a');
  await win.type(title);
  await win.key('Return');
  await app.waitFor(`${TITLES}[${index}] === ${JSON.stringify(title)} && ${TERMINAL_FOCUSED}`, `the tab named ${title}`);
}

test('five tabs in the grid, two renamed, one moved to /tmp and the third active, come back after a restart', (t) =>
  withApps(t, async (start) => {
    const first = await start({ prepare: prepareSession(SETTINGS) });
    const win = await focusedTerminal(first);
    await win.type('seq 1 120; echo one-$((0+1))\n');
    await screenShows(first, 'one-1');
    await rename(first, win, 0, 'Numbers');
    for (const n of [2, 3, 4, 5]) {
      await win.key('ctrl+shift+t');
      await first.waitFor(`${tabCount(n)} && ${activeTab(n - 1)} && ${TERMINAL_FOCUSED}`, `tab ${n}`);
      await win.type(`${n === 2 ? 'cd /tmp; ' : ''}echo tab-$((${n}*11))\n`);
      await screenShows(first, `tab-${n * 11}`);
    }
    await first.waitFor(activeTab(4), 'the fifth tab active');
    await win.key('ctrl+4');
    await first.waitFor(`${activeTab(3)} && ${TERMINAL_FOCUSED}`, 'the fourth tab');
    await rename(first, win, 3, 'Logs');
    await win.key('ctrl+3');
    await first.waitFor(`${activeTab(2)} && ${TERMINAL_FOCUSED}`, 'the third tab active');
    await win.key('ctrl+shift+g');
    await first.waitFor(`document.querySelectorAll('.cell-header').length === 5 && ${TERMINAL_FOCUSED}`, 'the grid of five cells');

    const saved = await until(() => {
      const s = savedSession(first.dirs);
      const text = (i) => s?.tabs?.[i]?.scrollback ?? '';
      const numbers = [2, 3, 4, 5].every((n) => text(n - 1).includes(`tab-${n * 11}`));
      return s?.tabs?.length === 5 && s.activeIndex === 2 && text(0).includes('one-1') && numbers && s.tabs[1].cwd === '/tmp' && s;
    }, 'the session file to hold the five tabs, the second in /tmp');
    assert.deepEqual(saved.tabs.map((tab) => tab.title), ['Numbers', null, null, 'Logs', null]);
    assert.equal(fs.statSync(sessionFile(first.dirs)).mode & 0o777, 0o600);
    await until(() => savedSettings(first.dirs)?.layout?.viewMode === 'grid', 'the grid view saved');
    await first.close();

    const second = await start({ prepare: prepareSession(savedSettings(first.dirs), first.dirs) });
    await second.waitFor(
      `${tabCount(5)} && ${activeTab(2)} && ${TERMINAL_FOCUSED} && document.querySelectorAll('.cell-header').length === 5`,
      'five tabs in the grid, the third active',
    );
    const restored = (await loadCatalog('en-US')).terminal.restored;
    await screenShows(second, 'tab-33');
    await screenShows(second, restored);
    const titles = await second.execute(`return ${TITLES}`);
    assert.deepEqual([titles[0], titles[3]], ['Numbers', 'Logs']);
    const win2 = await focusedTerminal(second);
    await win2.key('ctrl+2');
    await second.waitFor(`${activeTab(1)} && ${TERMINAL_FOCUSED}`, 'the second tab');
    await screenShows(second, 'tab-22');
    await win2.type('pwd > "$HOME/where.txt"\n');
    const where = path.join(second.dirs.home, 'where.txt');
    await fileMatching(where, (content) => content.endsWith('\n'), 'a line from pwd');
    assert.equal(fs.realpathSync(fs.readFileSync(where, 'utf8').trim()), fs.realpathSync('/tmp'));
    await win2.key('ctrl+1');
    await second.waitFor(`${activeTab(0)} && ${TERMINAL_FOCUSED}`, 'the first tab');
    await screenShows(second, 'one-1');
    await screenShows(second, restored);
    await win2.type('echo new-$((5+5))\n');
    await screenShows(second, 'new-10');
  }));

test('a smaller scroll-back setting caps what the session keeps and what comes back', (t) =>
  withApps(t, async (start) => {
    const settings = { ...SETTINGS, general: { ...SETTINGS.general, sessionScrollback: 50 } };
    const first = await start({ prepare: prepareSession(settings) });
    const win = await focusedTerminal(first);
    await win.type('seq 1 300; echo end-$((0+1))\n');
    await screenShows(first, 'end-1');
    const saved = await until(() => {
      const text = savedSession(first.dirs)?.tabs?.[0]?.scrollback ?? '';
      return text.includes('end-1') && text;
    }, 'the session file to hold the numbers');
    const numbers = saved.split('\r\n').filter((line) => /^\d+$/.test(line)).map(Number);
    const rows = await first.execute(`return document.querySelectorAll('${FOCUSED_ROWS} > div').length`);
    // Fifty lines above the screen, and the screen: the older numbers are left out.
    assert.equal(numbers.at(-1), 300);
    assert.ok(numbers.length <= 50 + rows && numbers.length >= 50, `${numbers.length} numbers, ${rows} rows`);
    await first.close();

    const second = await start({ prepare: prepareSession(settings, first.dirs) });
    await second.waitFor(`${tabCount(1)} && ${TERMINAL_FOCUSED}`, 'the tab back');
    await screenShows(second, (await loadCatalog('en-US')).terminal.restored);
    const win2 = await focusedTerminal(second);
    await win2.key(...Array.from({ length: 20 }, () => 'shift+Prior'));
    await second.waitFor(`${ROWS}[0] === ${JSON.stringify(String(numbers[0]))}`, `the oldest number kept, ${numbers[0]}, at the top`);
  }));

test('a session file holding garbage gives one tab and a banner, and is kept as .bak', (t) =>
  withApps(t, async (start) => {
    const app = await start({ prepare: prepareSession(SETTINGS, '\u0001garbage{{') });
    const text = (await loadCatalog('en-US')).terminal.sessionUnreadable;
    await app.waitFor(`${tabCount(1)} && ${TERMINAL_FOCUSED}`, 'one tab');
    await app.waitFor(`[...document.querySelectorAll('.banner')].some((b) => b.textContent.includes(${JSON.stringify(text)}))`, 'the banner');
    assert.equal(fs.readFileSync(`${sessionFile(app.dirs)}.bak`, 'utf8'), '\u0001garbage{{');
  }));
