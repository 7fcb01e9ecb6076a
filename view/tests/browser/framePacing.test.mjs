// Frame pacing in Chromium: a flood of output is drawn a few times a second, its end at
// once after it, a full-screen program at every frame, and output after a quiet spell at
// the next frame. The page's clock is faked here (frames and timers move only where the
// test moves them), and the fake stays for every later page of the browser, so these
// tests have a browser of their own.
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

async function runningSession(page) {
  await page.waitForFunction(() => window.__t.host.callsOf('pty_spawn').length > 0);
  const tabId = await page.evaluate(() => window.__t.tabStore.getState().activeId);
  await page.waitForFunction((id) => window.__t.tabStore.getState().tabs.find((t) => t.id === id)?.sessionId, tabId);
  const sessionId = await page.evaluate((id) => window.__t.tabStore.getState().tabs.find((t) => t.id === id).sessionId, tabId);
  return { tabId, sessionId };
}

describe('frame pacing', () => {
  it('draws a flood of output a few times a second and its end at once after it, a full-screen program at every frame, and an echo at the next frame', async () => {
    const page = await browser.newPage('?dom');
    const { tabId, sessionId } = await runningSession(page);
    const rows = `.terminal-view[data-tab-id="${tabId}"] .xterm-rows`;
    await page.evaluate((id) => {
      window.__renders = 0;
      window.__t.term(id).onRender(() => window.__renders++);
    }, tabId);
    // Time stands still but where the test moves it, frames and timers included.
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1000);
    const renders = () => page.evaluate(() => window.__renders);
    const output = (text) => page.evaluate(({ id, text }) => window.__t.host.output(id, text), { id: sessionId, text });

    // One second of a flood: 16 KiB every 4 ms.
    const block = 'x'.repeat(78) + '\r\n';
    const chunk = block.repeat(Math.ceil(16384 / block.length));
    const before = await renders();
    for (let t = 0; t < 1000; t += 4) {
      await output(chunk);
      await page.clock.runFor(4);
    }
    const flood = (await renders()) - before;
    // At every frame that would be about 60; paced, about ten.
    assert.ok(flood >= 5 && flood <= 20, `frames drawn during the flood: ${flood}`);

    await output('the end\r\n');
    await page.clock.runFor(200);
    assert.match(await page.locator(rows).textContent(), /the end/);

    // A full-screen program redrawing the alternate screen as fast is drawn at every frame.
    await output('\x1b[?1049h');
    await page.clock.runFor(1000);
    const screen = ('\x1b[H' + 'y'.repeat(78 * 30)).repeat(8);
    const drawn = await renders();
    for (let t = 0; t < 1000; t += 4) {
      await output(screen);
      await page.clock.runFor(4);
    }
    const full = (await renders()) - drawn;
    assert.ok(full >= 40, `frames drawn in the alternate screen: ${full}`);
    await output('\x1b[?1049l');

    // Once quiet, output is drawn at the next frame.
    await page.clock.runFor(1000);
    await output('echo');
    await page.clock.runFor(17);
    assert.match(await page.locator(rows).textContent(), /echo/);
    assert.deepEqual(page.errors, []);
  });
});
