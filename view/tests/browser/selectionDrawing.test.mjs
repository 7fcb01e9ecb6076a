// The selection as the DOM renderer draws it, in Chromium: once nothing is selected, no
// highlight is drawn again, whatever redraws the terminal afterwards (a resize, a zoom).
//
// Run from the repository root:  node --test view/tests/browser/
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser } from './support.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

/** The first tab once it runs: its id and session id. */
async function runningTab(page) {
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
  return page.evaluate(() => {
    const tab = window.__t.tabStore.getState().tabs[0];
    return { tabId: tab.id, sessionId: tab.sessionId };
  });
}

/** How many selection rectangles the renderer has drawn over the terminal. */
function drawnSelections(page, tabId) {
  return page.evaluate((id) => window.__t.term(id).element.querySelector('.xterm-selection').childElementCount, tabId);
}

/** Drags the pointer over the terminal from cell [col, row] to cell [col, row]. */
async function drag(page, tabId, from, to) {
  const cells = await page.evaluate((id) => {
    const term = window.__t.term(id);
    const box = term.element.querySelector('.xterm-screen').getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width / term.cols, height: box.height / term.rows };
  }, tabId);
  const at = ([col, row]) => [cells.left + (col + 0.5) * cells.width, cells.top + (row + 0.5) * cells.height];
  await page.mouse.move(...at(from));
  await page.mouse.down();
  await page.mouse.move(...at(to), { steps: 5 });
  await page.mouse.up();
}

const redraws = [
  {
    name: 'a resize of the window',
    act: (page) => page.setViewportSize({ width: 760, height: 520 }),
  },
  {
    name: 'a zoom',
    act: async (page, tabId) => {
      const box = await page.locator(`.terminal-view[data-tab-id="${tabId}"]`).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.keyboard.down('Control');
      await page.mouse.wheel(0, -100);
      await page.keyboard.up('Control');
      await page.waitForFunction(() => window.__t.zoomSteps() === 1);
    },
  },
];

describe('selection drawing', () => {
  for (const redraw of redraws) {
    it(`draws no selection after one was cleared, the screen cleared, and ${redraw.name}`, async () => {
      const page = await browser.newPage('?dom');
      const { tabId, sessionId } = await runningTab(page);
      await page.evaluate((id) => window.__t.host.output(id, 'first line of text\r\nsecond line\r\n$ '), sessionId);
      await page.waitForFunction((id) => window.__t.term(id).buffer.active.getLine(1).translateToString(true) === 'second line', tabId);

      await drag(page, tabId, [0, 0], [6, 1]);
      await page.waitForFunction((id) => window.__t.term(id).getSelection() === 'first line of text\nsecond', tabId);
      assert.ok((await drawnSelections(page, tabId)) > 0, 'the selection is drawn');

      // Typing ends the selection; the program then clears the screen and the scroll-back.
      await page.keyboard.type('clear');
      await page.keyboard.press('Enter');
      await page.evaluate((id) => window.__t.host.output(id, '\x1b[H\x1b[2J\x1b[3J$ '), sessionId);
      await page.waitForFunction(
        (id) => {
          const term = window.__t.term(id);
          return !term.hasSelection() && term.buffer.active.getLine(0).translateToString(true) === '$ ' &&
            term.element.querySelector('.xterm-rows').textContent.startsWith('$');
        },
        tabId,
      );
      assert.equal(await drawnSelections(page, tabId), 0, 'no selection drawn after the clear');

      const size = () => page.evaluate((id) => [window.__t.term(id).cols, window.__t.term(id).rows].join('x'), tabId);
      const before = await size();
      const resizes = await page.evaluate(() => window.__t.host.callsOf('pty_resize').length);
      await redraw.act(page, tabId);
      // The terminal has taken its new size and drawn its rows for it.
      await page.waitForFunction((n) => window.__t.host.callsOf('pty_resize').length > n, resizes);
      assert.notEqual(await size(), before);
      await page.waitForFunction(
        (id) => {
          const term = window.__t.term(id);
          return term.element.querySelectorAll('.xterm-rows > div').length === term.rows;
        },
        tabId,
      );
      assert.equal(await page.evaluate((id) => window.__t.term(id).hasSelection(), tabId), false);
      assert.equal(await drawnSelections(page, tabId), 0, `no selection drawn after ${redraw.name}`);
      assert.deepEqual(page.errors, []);
    });
  }
});
