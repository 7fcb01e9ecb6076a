// The page's frame in the real app under real X input: with the side bar put on the left
// in the settings dialog and five tabs in the grid view, five cells of the right sizes each show their shell's
// prompt, the focused one outlined; keys typed into a clicked cell reach its own shell; the
// side bar's width (dragged with the real pointer) and the grid view (chosen with the view
// toggle) are saved and, with the side bar's position, come back after a restart.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { bashSettings, prepareSettings, savedSettings, settingsFile } from './app_files.mjs';
import { ARTIFACTS, withApps } from './harness.mjs';
import { TERMINAL_FOCUSED } from './page.mjs';
import { until } from './poll.mjs';

const PROMPT = 'ready$ ';

// One bash profile with a prompt to look for; the DOM renderer lets the test read each
// cell's screen.
const SETTINGS = bashSettings({ prompt: PROMPT, terminal: { renderer: 'dom' } });

const savedLayout = (dirs) => savedSettings(dirs)?.layout ?? {};

/** Each pane's place in the terminal area, whether it is the focused one, its border colour
 * and the text on its screen. */
const cellsScript = `
  const area = document.querySelector('.terminal-area').getBoundingClientRect();
  return [...document.querySelectorAll('.terminal-view')].map((pane) => {
    const r = pane.getBoundingClientRect();
    return {
      id: pane.dataset.tabId,
      x: Math.round(r.left - area.left), y: Math.round(r.top - area.top),
      w: Math.round(r.width), h: Math.round(r.height),
      focused: pane.classList.contains('is-focused'),
      border: getComputedStyle(pane).borderTopColor,
      text: pane.querySelector('.xterm-rows')?.textContent ?? '',
    };
  });`;

const accentScript = `
  const probe = document.createElement('div');
  probe.style.color = 'var(--color-accent)';
  document.body.append(probe);
  const colour = getComputedStyle(probe).color;
  probe.remove();
  return colour;`;

const promptsShown = (n) =>
  `[...document.querySelectorAll('.terminal-view .xterm-rows')].filter((rows) => rows.textContent.includes(${JSON.stringify(PROMPT.trim())})).length === ${n}`;

test('side bar on the left, five tabs in the grid; width and view come back after a restart', (t) =>
  withApps(t, async (start) => {
    const app = await start({ name: `${t.name}-first`, prepare: prepareSettings(SETTINGS) });
    await app.waitFor(`document.querySelector('.tab-bar') && ${promptsShown(1)}`, 'the tab bar and the first prompt');
    const win = await app.window();
    await win.activate();

    // The side bar on the left, from the settings dialog's Layout section.
    await win.key('ctrl+comma');
    await app.waitFor(`document.querySelector('.modal--settings')`, 'the settings dialog');
    await win.click('.settings__nav-item:nth-of-type(3)');
    await app.waitFor(`document.querySelector('.settings__section [data-value="left"]')`, 'the layout section');
    await win.click('.settings__section [data-value="left"]');
    await win.key('Escape');
    await app.waitFor(`!document.querySelector('.modal--settings') && document.querySelector('.workspace--left .sidebar--left')`, 'the side bar on the left');
    await until(() => savedLayout(app.dirs).tabPosition === 'left', 'the position to be saved');

    // The width, dragged on the handle with the real pointer; saved on release.
    await win.moveTo('.sidebar__resize');
    await win.mouseDown();
    await win.moveTo({ x: 300, y: 400 });
    await app.waitFor(`document.querySelector('.sidebar').getBoundingClientRect().width === 300`, 'the side bar to follow');
    assert.equal(savedLayout(app.dirs).sidebarWidth, 220, 'nothing saved while dragging');
    await win.mouseUp();
    await until(() => savedLayout(app.dirs).sidebarWidth === 300, 'the width to be saved');

    // Five tabs from the side bar's new-tab button, then the grid from the view toggle.
    for (let n = 2; n <= 5; n++) {
      await win.click('.sidebar .split-button__main');
      await app.waitFor(`document.querySelectorAll('.sidebar .tab').length === ${n}`, `tab ${n}`);
    }
    await win.click('.title-bar .toolbar-group .icon-button[aria-pressed]');
    await app.waitFor(`document.querySelector('.terminal-area--grid') && ${promptsShown(5)}`, 'five cells with prompts');
    await until(() => savedLayout(app.dirs).viewMode === 'grid', 'the grid view to be saved');

    // A click into the third cell makes it the focused one; keys typed reach its shell.
    const ids = await app.execute(`return [...document.querySelectorAll('.terminal-view')].map((pane) => pane.dataset.tabId)`);
    await win.click(`.terminal-view[data-tab-id="${ids[2]}"] .terminal-host`);
    await app.waitFor(
      `document.querySelector('.terminal-view.is-focused')?.dataset.tabId === ${JSON.stringify(ids[2])}
        && ${TERMINAL_FOCUSED}`,
      'the third cell to have the focus',
    );
    await win.type('echo cell$((1+2))\n');
    await app.waitFor(
      `[...document.querySelectorAll('.terminal-view.is-focused .xterm-rows > div')].some((row) => row.textContent.trim() === 'cell3')`,
      'the answer in the third cell',
    );
    await app.screenshot(path.join(ARTIFACTS, 'layout-grid-left.png'));

    const area = await app.execute(`const r = document.querySelector('.terminal-area').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height, window: innerWidth };`);
    assert.equal(area.x, 300);
    assert.equal(area.w, area.window - 300);
    const cells = await app.execute(cellsScript);
    const third = (area.w - 1) / 3;
    const half = (area.w - 1) / 2;
    const row = (area.h - 1) / 2;
    const expected = [
      [0, 0, third],
      [third, 0, third],
      [2 * third, 0, third],
      [0, row, half],
      [half, row, half],
    ].map(([x, y, w]) => ({ x, y, w: w + 1, h: row + 1 }));
    // Within a pixel: the engine lays out in fractions of a pixel.
    for (const [i, cell] of cells.entries()) {
      for (const key of ['x', 'y', 'w', 'h']) {
        assert.ok(Math.abs(cell[key] - expected[i][key]) <= 1, `cell ${i + 1} ${key}: ${cell[key]}, expected ${expected[i][key]}`);
      }
    }
    for (const [i, cell] of cells.entries()) {
      assert.ok(cell.text.includes(PROMPT.trim()), `cell ${i + 1} shows its prompt: ${JSON.stringify(cell.text)}`);
      assert.equal(cell.text.includes('cell3'), i === 2, `only the third cell ran the command (cell ${i + 1})`);
    }
    const accent = await app.execute(accentScript);
    assert.deepEqual(cells.map((c) => c.focused), [false, false, true, false, false]);
    assert.deepEqual(cells.map((c) => c.border === accent), [false, false, true, false, false]);

    const saved = fs.readFileSync(settingsFile(app.dirs), 'utf8');
    assert.deepEqual(savedLayout(app.dirs), { tabPosition: 'left', viewMode: 'grid', gridColumns: 'auto', sidebarWidth: 300 });
    await app.close();

    // The restart: the file the first app saved, in a fresh app's folders.
    const second = await start({ name: `${t.name}-second`, prepare: prepareSettings(saved) });
    await second.waitFor(
      `document.querySelector('.workspace--left .sidebar--left')?.getBoundingClientRect().width === 300
        && document.querySelector('.terminal-area--grid .terminal-view--cell')
        && document.querySelector('.title-bar .icon-button[aria-pressed="true"]')
        && ${promptsShown(1)}`,
      'the side bar, its width and the grid view again',
    );
    await second.screenshot(path.join(ARTIFACTS, 'layout-grid-left-restarted.png'));
  }));
