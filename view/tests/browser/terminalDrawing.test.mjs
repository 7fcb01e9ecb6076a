// What the DOM renderer draws, measured in Chromium: text after an emoji sequence stands
// in the column the grid counts, and box-drawing and block characters fill their cells'
// full height at every line height (so borders meet across rows).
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

/** The first tab's output written and drawn up to the '|' on lastRow; resolves to its tab id. */
async function written(page, text, lastRow) {
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
  const tabId = await page.evaluate(() => window.__t.tabStore.getState().tabs[0].id);
  await page.evaluate(
    ({ text }) => window.__t.host.output(window.__t.tabStore.getState().tabs[0].sessionId, text),
    { text },
  );
  // Parsed, and drawn into the row's elements.
  await page.waitForFunction(
    ({ id, row }) => window.__t.term(id).element.querySelectorAll('.xterm-rows > div')[row]?.textContent.includes('|'),
    { id: tabId, row: lastRow },
  );
  return tabId;
}

/** For each row: the column at which the drawn text's '|' starts, measured from the row's elements. */
function barColumns(page, tabId, rows) {
  return page.evaluate(
    ({ id, rows }) => {
      const term = window.__t.term(id);
      const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
      const cell = screen.width / term.cols;
      const rowElements = term.element.querySelectorAll('.xterm-rows > div');
      return rows.map((row) => {
        for (const span of rowElements[row].children) {
          const at = span.textContent.indexOf('|');
          if (at < 0) continue;
          const range = document.createRange();
          range.setStart(span.firstChild, at);
          range.setEnd(span.firstChild, at + 1);
          return (range.getBoundingClientRect().left - screen.left) / cell;
        }
        return null;
      });
    },
    { id: tabId, rows },
  );
}

describe('DOM renderer drawing', () => {
  it('draws the text after an emoji with a skin tone and a joined family in the column the grid counts', async () => {
    const page = await browser.newPage('?dom');
    const thumb = '\u{1F44D}\u{1F3FD}';
    const family = '\u{1F468}\u200D\u{1F469}\u200D\u{1F467}';
    const tabId = await written(page, `${thumb}|\r\n${family}|\r\n12345|`, 2);
    // The grid counts each part as wcwidth does: 2 + 2 and 2 + 2 + 2 cells.
    const columns = await barColumns(page, tabId, [0, 1, 2]);
    for (const [row, expected] of [4, 6, 5].entries()) {
      assert.ok(Math.abs(columns[row] - expected) < 0.25, `row ${row}: '|' drawn at column ${columns[row]}, not ${expected}`);
    }
  });

  for (const lineHeight of [1, 1.2, 1.5]) {
    it(`draws box-drawing and block characters over the full cell height at line height ${lineHeight}`, async () => {
      const page = await browser.newPage('?dom');
      await page.evaluate((lineHeight) => window.__t.applySettings({ appearance: { lineHeight } }), lineHeight);
      const tabId = await written(page, 'a\u2502b\u2588\u2551 x\r\n\u2502|', 1);
      const drawn = await page.evaluate((id) => {
        const term = window.__t.term(id);
        const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
        const cellHeight = screen.height / term.rows;
        const rows = term.element.querySelectorAll('.xterm-rows > div');
        const spans = [...rows[0].children, ...rows[1].children].filter((s) => /[\u2500-\u259f]/.test(s.textContent));
        return { cellHeight, spans: spans.map((s) => ({ text: s.textContent, height: s.getBoundingClientRect().height })) };
      }, tabId);
      assert.deepEqual(drawn.spans.map((s) => s.text), ['\u2502', '\u2588\u2551', '\u2502']);
      for (const span of drawn.spans) {
        assert.ok(span.height >= drawn.cellHeight - 0.5, `${span.text} drawn ${span.height} px high in a ${drawn.cellHeight} px cell`);
      }
    });
  }
});
