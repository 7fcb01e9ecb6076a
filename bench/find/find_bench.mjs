// Find bar benchmark (not a test): one search of a common word over 100,000 lines of
// scroll-back in Chromium, on the browser test page (real xterm.js widget, fake host).
// Times the whole input event of a keystroke in the find bar, the search included, and
// prints one line per case (median of the runs).
//
//   node bench/find/find_bench.mjs [runs]
import { startBrowser } from '../../view/tests/browser/support.mjs';

const RUNS = Number(process.argv[2] ?? 5);
const LINES = 100_000;

const browser = await startBrowser();
try {
  const page = await browser.newPage();
  await page.waitForFunction(() => window.__t.host.callsOf('pty_spawn').length > 0);
  const tabId = await page.evaluate(() => window.__t.tabStore.getState().activeId);
  await page.waitForFunction((id) => window.__t.term(id) !== undefined, tabId);
  await page.evaluate(
    ([id, lines]) =>
      new Promise((resolve) => {
        const term = window.__t.term(id);
        term.options.scrollback = lines;
        let text = '';
        for (let i = 0; i < lines; i++) text += `${i} the quick brown fox jumps over the lazy dog\r\n`;
        term.write(text, resolve);
      }),
    [tabId, LINES],
  );
  await page.evaluate(() => window.__t.uiStore.getState().openSearch());
  await page.waitForSelector('.search-bar__input');

  /** Milliseconds of one input event that sets the text (the search runs inside it). */
  const typeText = (text) =>
    page.evaluate((value) => {
      const input = document.querySelector('.search-bar__input');
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      const start = performance.now();
      setValue.call(input, value);
      input.dispatchEvent(new Event('input', { bubbles: true }));
      return performance.now() - start;
    }, text);

  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const cases = [
    ['"the" (first keystroke, 1000 recorded matches)', 'the'],
    ['"the " (one more letter, incremental)', 'the '],
    ['"zebra" (no match, whole buffer scanned)', 'zebra'],
  ];
  for (const [name, text] of cases) {
    const times = [];
    for (let i = 0; i < RUNS; i++) {
      await typeText('');
      if (text === 'the ') await typeText('the');
      times.push(await typeText(text));
    }
    const status = await page.textContent('.search-bar__status');
    console.log(`${name}: median ${median(times).toFixed(1)} ms over ${RUNS} runs (status "${status}")`);
  }
} finally {
  await browser.close();
}
