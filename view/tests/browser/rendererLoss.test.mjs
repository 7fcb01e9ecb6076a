// A terminal whose GPU context is taken away (as the engine does to the oldest one when
// a pane makes one too many) goes on drawing with the DOM renderer at once: by the time
// the loss has been announced the GPU canvas is gone and the DOM rows show the text,
// with no wait for a context that may never come back.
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

describe('GPU context loss', () => {
  it('the pane falls back to DOM drawing while the loss is announced, and keeps its text', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
    await page.evaluate(() => {
      const { sessionId } = window.__t.tabStore.getState().tabs[0];
      window.__t.host.output(sessionId, 'before the loss\r\n');
    });
    await page.waitForFunction(() => window.__t.term(window.__t.tabStore.getState().tabs[0].id).buffer.active.getLine(0).translateToString(true) === 'before the loss');
    assert.ok(
      await page.evaluate(() => [...document.querySelectorAll('.terminal-view .xterm-screen canvas')].some((c) => c.getContext('webgl2'))),
      'the pane starts with the GPU renderer',
    );

    const atLoss = await page.evaluate(
      () =>
        new Promise((done) => {
          const canvas = [...document.querySelectorAll('.terminal-view .xterm-screen canvas')].find((c) => c.getContext('webgl2'));
          // Listeners on the canvas itself hear the event after the pane has.
          canvas.addEventListener('webglcontextlost', () =>
            done({
              canvases: document.querySelectorAll('.terminal-view .xterm-screen canvas').length,
              domRows: document.querySelector('.terminal-view .xterm-rows') !== null,
            }),
          );
          canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext();
        }),
    );
    assert.deepEqual(atLoss, { canvases: 0, domRows: true });

    await page.evaluate(() => {
      const { sessionId } = window.__t.tabStore.getState().tabs[0];
      window.__t.host.output(sessionId, 'after the loss');
    });
    await page.waitForFunction(() => document.querySelector('.terminal-view .xterm-rows').textContent.includes('after the loss'));
    const rows = await page.evaluate(() => [...document.querySelector('.terminal-view .xterm-rows').children].slice(0, 2).map((r) => r.textContent.trimEnd()));
    assert.deepEqual(rows, ['before the loss', 'after the loss']);
    assert.deepEqual(page.errors, []);
  });
});
