// A terminal whose GPU context is taken away (as the engine does to the oldest one when
// a pane makes one too many) goes on drawing with the DOM renderer at once: by the time
// the loss has been announced the GPU canvas is gone and the DOM rows show the text,
// with no wait for a context that may never come back. A closed pane gives its context
// up at once, so that it does not count against the open ones until collected.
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

describe('GPU context loss and the cursor', () => {
  it('a focused blinking cursor goes on blinking with the DOM renderer, without waiting for a key', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
    await page.click('.terminal-view .terminal-host');
    await page.waitForFunction(() => [...document.querySelectorAll('.terminal-view .xterm-screen canvas')].some((c) => c.getContext('webgl2')));
    await page.evaluate(() => {
      const canvas = [...document.querySelectorAll('.terminal-view .xterm-screen canvas')].find((c) => c.getContext('webgl2'));
      canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext();
    });
    // No key, no output: both phases come round on the DOM rows.
    const phase = (off) => document.querySelector('.terminal-view .xterm-rows .xterm-cursor')?.classList.contains('cursor-phase-off') === off;
    await page.waitForFunction(phase, true);
    await page.waitForFunction(phase, false);
    assert.deepEqual(page.errors, []);
  });
});

/** Opens tabs until there are count; resolves once each has its widget. */
async function openTabs(page, count) {
  await page.evaluate((count) => {
    const store = window.__t.tabStore;
    while (store.getState().tabs.length < count) store.getState().create();
  }, count);
  await page.waitForFunction((count) => document.querySelectorAll('.terminal-view .xterm-screen').length === count, count);
}

const gpuPanes = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('.terminal-view')].map((pane) =>
      // A context taken away says so at once, before the loss is announced.
      [...pane.querySelectorAll('.xterm-screen canvas')].some((c) => c.getContext('webgl2')?.isContextLost() === false),
    ),
  );

describe('GPU contexts of closed panes', () => {
  it('twelve panes closed and twelve opened: the sixteen open ones all keep theirs', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
    await openTabs(page, 16);
    assert.deepEqual(await gpuPanes(page), Array(16).fill(true));
    await page.evaluate(() => {
      const store = window.__t.tabStore;
      for (const tab of store.getState().tabs.slice(4)) store.getState().close(tab.id);
    });
    await page.waitForFunction(() => document.querySelectorAll('.terminal-view').length === 4);
    await openTabs(page, 16);
    assert.deepEqual(await gpuPanes(page), Array(16).fill(true));
    assert.deepEqual(page.errors, []);
  });
});
