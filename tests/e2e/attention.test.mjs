// Which terminal needs the user, in the real app: the bell in a hidden tab marks it and,
// with the window unfocused, sets the window's urgency hint; output in a hidden tab marks
// it until it is shown; a failed command shows the error mark; the window's title follows
// the active tab; and screenshots of every mark on the tab bar, the side bar and a grid.
// Each signal is sent by a shell in a hidden tab once the test creates a file, so nothing
// depends on how long anything takes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { prepareSettings, bashSettings } from './app_files.mjs';
import { ARTIFACTS, withApp, withApps } from './harness.mjs';
import { activeTab, focusedTerminal, screenShows, tabCount, TERMINAL_FOCUSED } from './page.mjs';
import { until } from './poll.mjs';
import { otherWindow } from './x11.mjs';

const PROMPT = '$ ';
const markOf = (n) => `document.querySelector('.tab:nth-child(${n}) .attention-mark')?.dataset.mark ?? null`;
const hasMark = (n, mark) => `${markOf(n)} === ${JSON.stringify(mark)}`;
const hasNoMark = (n) => `${markOf(n)} === null`;

/** Opens a tab with real keys and waits until its terminal has the focus. */
async function newTab(app, win, count) {
  await win.key('ctrl+shift+t');
  await app.waitFor(`${tabCount(count)} && ${activeTab(count - 1)} && ${TERMINAL_FOCUSED}`, `tab ${count}`);
}

/** Types into the active tab a command that waits for the file, then runs then; resolves
 * once the shell waits (the command's own output has arrived). */
async function armCommand(app, win, file, then) {
  await win.type(`printf 'WAIT%s\\n' ING; until [ -e '${file}' ]; do sleep 0.05; done; ${then}\n`);
  await screenShows(app, 'WAITING');
}

async function showTab(app, win, n) {
  await win.key(`ctrl+${n}`);
  await app.waitFor(`${activeTab(n - 1)} && ${TERMINAL_FOCUSED}`, `tab ${n} shown`);
}

/** Whether the window manager's hints of the window carry the urgency bit. */
async function urgent(win) {
  const hints = await win.tool('xprop', ['-id', win.id, 'WM_HINTS']);
  return /urgency hint bit is set/i.test(hints);
}

async function windowName(win) {
  const out = await win.tool('xprop', ['-id', win.id, '-notype', '_NET_WM_NAME']);
  return /= "(.*)"\s*$/.exec(out)?.[1] ?? null;
}

const settings = (sections = {}) => ({ prepare: prepareSettings(bashSettings({ prompt: PROMPT, ...sections })) });

test('the bell in a hidden tab marks it and, with the window unfocused, sets the urgency hint', (t) =>
  withApp(
    t,
    async (app) => {
      const go = path.join(app.dirs.root, 'ring');
      const win = await focusedTerminal(app);
      await newTab(app, win, 2);
      await armCommand(app, win, go, `printf '\\a'`);
      await showTab(app, win, 1);
      assert.equal(await app.execute(`return ${markOf(2)}`), null);
      const other = await otherWindow(app.display);
      try {
        await app.waitFor('!document.hasFocus()', 'the page to lose the focus');
        assert.equal(await urgent(win), false);
        fs.writeFileSync(go, '');
        await app.waitFor(hasMark(2, 'bell'), 'the bell mark on the hidden tab');
        await until(() => urgent(win), 'the urgency hint');
        const label = await app.execute(`return document.querySelector('.tab:nth-child(2) .attention-mark').getAttribute('aria-label')`);
        assert.ok(label !== '' && !label.startsWith('attention.'), `a translated name, got "${label}"`);
        // Coming back to the window ends the urgency; showing the tab clears its mark.
        await win.activate();
        await until(async () => !(await urgent(win)), 'the urgency hint to clear');
        assert.equal(await app.execute(`return ${markOf(2)}`), 'bell');
        await showTab(app, win, 2);
        await app.waitFor(hasNoMark(2), 'the mark to clear');
      } finally {
        await other.close();
      }
    },
    settings(),
  ));

test('output in a hidden tab marks it until shown, and a failed command shows the error mark', (t) =>
  withApp(
    t,
    async (app) => {
      const [first, second] = [path.join(app.dirs.root, 'one'), path.join(app.dirs.root, 'two')];
      const win = await focusedTerminal(app);
      await newTab(app, win, 2);
      await armCommand(
        app,
        win,
        first,
        `echo hidden-out; until [ -e '${second}' ]; do sleep 0.05; done; printf '\\e]133;D;1\\a'`,
      );
      await showTab(app, win, 1);
      assert.equal(await app.execute(`return ${markOf(2)}`), null);
      fs.writeFileSync(first, '');
      await app.waitFor(hasMark(2, 'activity'), 'the activity mark');
      // The active tab never gathers a mark.
      assert.equal(await app.execute(`return ${markOf(1)}`), null);
      await showTab(app, win, 2);
      await app.waitFor(hasNoMark(2), 'the activity mark to clear');
      await screenShows(app, 'hidden-out');
      await showTab(app, win, 1);
      fs.writeFileSync(second, '');
      await app.waitFor(hasMark(2, 'error'), 'the error mark');
      const label = await app.execute(`return document.querySelector('.tab:nth-child(2) .attention-mark').title`);
      assert.match(label, /\b1\b/);
    },
    settings(),
  ));

test('the window title follows the active tab', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      const titleOf = (n) => app.execute(`return document.querySelector('.tab:nth-child(${n}) .tab__title').textContent`);
      const shows = (title) => until(async () => (await windowName(win)) === title, `the window title "${title}"`);
      await shows(`${await titleOf(1)} — Tevra Terminal`);
      await newTab(app, win, 2);
      await shows(`${await titleOf(2)} — Tevra Terminal`);
      await showTab(app, win, 1);
      await shows(`${await titleOf(1)} — Tevra Terminal`);
      // A rename is the tab's title, and so the window's.
      await win.key('F2');
      await app.waitFor(`document.activeElement?.classList.contains('tab__rename')`, 'the name field');
      await win.type('build');
      await win.key('Return');
      await shows('build — Tevra Terminal');
      // Without tabs the product's name alone.
      await win.key('ctrl+shift+w');
      await app.waitFor(tabCount(1), 'one tab');
      await win.key('ctrl+shift+w');
      await app.waitFor(tabCount(0), 'no tab');
      await shows('Tevra Terminal');
    },
    settings(),
  ));

// Six tabs: the first active and the sixth idle without a mark; the others, hidden, each
// get one mark from their shell once the file exists.
const SIGNALS = [
  { tab: 2, mark: 'activity', command: 'echo new-output' },
  { tab: 3, mark: 'bell', command: `printf '\\a'` },
  { tab: 4, mark: 'done', command: `printf '\\e]133;D;0\\a'` },
  { tab: 5, mark: 'error', command: `printf '\\e]133;D;1\\a'` },
];

async function sixMarkedTabs(app) {
  const go = path.join(app.dirs.root, 'go');
  const win = await focusedTerminal(app);
  for (const { tab, command } of SIGNALS) {
    await newTab(app, win, tab);
    await armCommand(app, win, go, command);
  }
  await newTab(app, win, 6);
  await showTab(app, win, 1);
  fs.writeFileSync(go, '');
  for (const { tab, mark } of SIGNALS) await app.waitFor(hasMark(tab, mark), `the ${mark} mark on tab ${tab}`);
  assert.equal(await app.execute(`return ${markOf(6)}`), null);
  return win;
}

test('every mark on the tab bar, the side bar and the grid', (t) =>
  withApps(t, async (start) => {
    const top = await start({ name: 'attention-top', ...settings() });
    await sixMarkedTabs(top);
    await top.screenshot(path.join(ARTIFACTS, 'attention-tab-bar.png'));

    const side = await start({ name: 'attention-side', ...settings({ layout: { tabPosition: 'left' } }) });
    const win = await sixMarkedTabs(side);
    await side.screenshot(path.join(ARTIFACTS, 'attention-side-bar.png'));
    // In the grid every cell is on screen; the marks stay until each cell is focused.
    await win.key('ctrl+shift+g');
    await side.waitFor(`document.querySelectorAll('.cell-header').length === 6`, 'the grid of six cells');
    for (const { tab, mark } of SIGNALS) {
      await side.waitFor(
        `document.querySelectorAll('.cell-header')[${tab - 1}].querySelector('.attention-mark')?.dataset.mark === ${JSON.stringify(mark)}`,
        `the ${mark} mark on cell ${tab}`,
      );
    }
    await side.screenshot(path.join(ARTIFACTS, 'attention-grid.png'));
  }));
