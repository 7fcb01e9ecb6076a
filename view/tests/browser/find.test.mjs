// The find bar in Chromium with the fake host, over real xterm.js widgets with written
// content: opening and typing, stepping both ways, the invalid state, clearing, the
// limit of recorded matches, following the active tab, closing and refocusing, a toggle
// searching again, and the current match drawn in the theme's accent above the selection.
//
// Run from the repository root:  node --test view/tests/browser/
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { pixelAt, startBrowser } from './support.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

/** A page whose first terminal is open; resolves to the page and that tab's id. */
async function openPage() {
  const page = await browser.newPage();
  await page.waitForFunction(() => window.__t.host.callsOf('pty_spawn').length > 0);
  const tabId = await page.evaluate(() => window.__t.tabStore.getState().activeId);
  await page.waitForFunction((id) => window.__t.term(id) !== undefined, tabId);
  return { page, tabId };
}

/** Writes straight into the tab's widget and waits until it has been parsed. */
function write(page, tabId, text) {
  return page.evaluate(
    ([id, data]) => new Promise((resolve) => window.__t.term(id).write(data, resolve)),
    [tabId, text],
  );
}

const lines = (count, text) => Array.from({ length: count }, (_, i) => `${text} ${i}\r\n`).join('');
const status = (page) => page.textContent('.search-bar__status');
const waitStatus = (page, pattern) =>
  page.waitForFunction(
    (source) => new RegExp(source).test(document.querySelector('.search-bar__status')?.textContent ?? '\u0000'),
    pattern.source,
  );
/** Waits until the pane of the tab draws highlighted matches (some: true) or none; the
 * decorations are drawn in the widget's next frame, not with the status. */
const highlightsShown = (page, tabId, some) =>
  page.waitForFunction(
    ([id, wanted]) =>
      window.__t.term(id).element.querySelectorAll('.xterm-find-result-decoration').length > 0 === wanted,
    [tabId, some],
  );
const inputFocused = (page) => page.evaluate(() => document.activeElement?.classList.contains('search-bar__input'));
const inputSelection = (page) =>
  page.evaluate(() => {
    const input = document.querySelector('.search-bar__input');
    return { value: input.value, start: input.selectionStart, end: input.selectionEnd };
  });
const terminalFocused = (page, tabId) =>
  page.evaluate((id) => window.__t.term(id).element.contains(document.activeElement), tabId);

async function openBar(page) {
  await page.keyboard.press('Control+Shift+KeyF');
  await page.waitForSelector('.search-bar');
  await page.waitForFunction(() => document.activeElement?.classList.contains('search-bar__input'));
}

describe('find bar', () => {
  it('searches while typing, steps with Enter and Shift+Enter, closes to the terminal and keeps the query', async () => {
    const { page, tabId } = await openPage();
    await write(page, tabId, 'alpha\r\nbeta alpha\r\ngamma\r\nalpha\r\n');
    await openBar(page);
    assert.equal(await page.getAttribute('.search-bar', 'role'), 'search');
    await page.keyboard.type('alpha');
    await waitStatus(page, /^[123] of 3$/);
    const position = async () => Number((await status(page)).split(' ')[0]);
    const first = await position();
    await highlightsShown(page, tabId, true);

    await page.keyboard.press('Enter');
    await waitStatus(page, new RegExp(`^${(first % 3) + 1} of 3$`));
    await page.keyboard.press('Shift+Enter');
    await waitStatus(page, new RegExp(`^${first} of 3$`));
    await page.keyboard.press('Shift+Enter');
    await waitStatus(page, new RegExp(`^${((first + 1) % 3) + 1} of 3$`));

    await page.keyboard.press('Escape');
    await page.waitForSelector('.search-bar', { state: 'detached' });
    assert.equal(await terminalFocused(page, tabId), true);
    await highlightsShown(page, tabId, false);

    // Reopening shows the old text selected and searches at once.
    await openBar(page);
    assert.deepEqual(await inputSelection(page), { value: 'alpha', start: 0, end: 5 });
    await waitStatus(page, /^[123] of 3$/);
    await highlightsShown(page, tabId, true);
    assert.deepEqual(page.errors, []);
  });

  it('marks "(" invalid as a regular expression, finds it literally otherwise, and clearing empties all', async () => {
    const { page, tabId } = await openPage();
    await write(page, tabId, 'f(x) = (y)\r\n');
    await openBar(page);
    await page.click('.search-bar__toggle[aria-label="Regular expression"]');
    assert.equal(await page.getAttribute('.search-bar__toggle[aria-label="Regular expression"]', 'aria-pressed'), 'true');
    await page.fill('.search-bar__input', '(');
    await waitStatus(page, /^Invalid expression$/);
    assert.equal(await page.getAttribute('.search-bar__input', 'aria-invalid'), 'true');
    assert.match(await page.getAttribute('.search-bar__input', 'class'), /is-invalid/);

    await page.click('.search-bar__toggle[aria-label="Regular expression"]');
    await waitStatus(page, /^[12] of 2$/);
    assert.equal(await page.getAttribute('.search-bar__input', 'aria-invalid'), 'false');

    await page.fill('.search-bar__input', '');
    await waitStatus(page, /^$/);
    await highlightsShown(page, tabId, false);
  });

  it('a toggle searches again: Match case narrows the matches and their highlights, the regular expression finds', async () => {
    const { page, tabId } = await openPage();
    await write(page, tabId, 'foo Foo FOO\r\n');
    await openBar(page);
    await page.keyboard.type('foo');
    await waitStatus(page, /^[123] of 3$/);
    // The matches highlighted, each once: the current one carries a second decoration.
    const highlighted = (count) =>
      page.waitForFunction(
        ([id, wanted]) => {
          const marks = window.__t.term(id).element.querySelectorAll('.xterm-find-result-decoration');
          return new Set([...marks].map((mark) => `${mark.style.top} ${mark.style.left}`)).size === wanted;
        },
        [tabId, count],
      );
    await highlighted(3);
    await page.click('.search-bar__toggle[aria-label="Match case"]');
    await waitStatus(page, /^1 of 1$/);
    await highlighted(1);
    await page.click('.search-bar__toggle[aria-label="Match case"]');
    await waitStatus(page, /^[123] of 3$/);

    await page.fill('.search-bar__input', 'F.O');
    await waitStatus(page, /^No results$/);
    await page.click('.search-bar__toggle[aria-label="Regular expression"]');
    await waitStatus(page, /^[123] of 3$/);
    assert.deepEqual(page.errors, []);
  });

  it('draws the current match in the theme\'s accent, above the selection, and the other matches in the mix', async () => {
    const { page, tabId } = await openPage();
    // Dracula: accent #bd93f9 over the background #282a36; the other matches are the mix at 0.35.
    await page.evaluate(() => window.__t.applySettings({ theme: { selected: 'dracula' } }));
    await page.waitForFunction(() => getComputedStyle(document.documentElement).getPropertyValue('--color-accent').trim() === '#bd93f9');
    await write(page, tabId, '\r\n  foo    foo\r\n');
    await openBar(page);
    await page.keyboard.type('foo');
    await waitStatus(page, /^[12] of 2$/);
    const current = Number((await status(page)).split(' ')[0]);
    // A point inside the first cell of each match, in its top left corner, clear of the letters.
    const cells = await page.evaluate((id) => {
      const term = window.__t.term(id);
      const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
      const w = screen.width / term.cols;
      const h = screen.height / term.rows;
      const row = 1 - term.buffer.active.viewportY;
      return [2, 9].map((col) => ({ x: Math.floor(screen.left + col * w + 1), y: Math.floor(screen.top + row * h + 1) }));
    }, tabId);
    const mixed = '#' + [[0x28, 0xbd], [0x2a, 0x93], [0x36, 0xf9]].map(([b, a]) => Math.round(b + (a - b) * 0.35).toString(16).padStart(2, '0')).join('');
    const expected = current === 1 ? ['#bd93f9', mixed] : [mixed, '#bd93f9'];
    const drawn = async () => Promise.all(cells.map(({ x, y }) => pixelAt(page, x, y)));
    let seen;
    for (let frame = 0; ; frame++) {
      seen = await drawn();
      if (seen.join() === expected.join()) break;
      if (frame === 50) assert.deepEqual(seen, expected);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    }
    assert.deepEqual(page.errors, []);
  });

  it('counts at most 1000 matches and shows "?" for a match beyond them', async () => {
    const { page, tabId } = await openPage();
    await write(page, tabId, lines(1500, 'hit'));
    await openBar(page);
    await page.keyboard.type('hit');
    await waitStatus(page, /^1 of 1000$/);
    // Backwards from the first match wraps to the last one, past the recorded ones.
    await page.keyboard.press('Shift+Enter');
    await waitStatus(page, /^\? of 1000$/);
  });

  it('follows the active tab: the old terminal loses its highlights, the new one is searched', async () => {
    const { page, tabId: first } = await openPage();
    await write(page, first, 'needle one\r\n');
    const second = await page.evaluate(() => window.__t.tabStore.getState().create(null, null));
    await page.waitForFunction((id) => window.__t.term(id) !== undefined, second);
    await write(page, second, 'needle two\r\nneedle three\r\n');
    await page.evaluate((id) => window.__t.tabStore.getState().activate(id), first);

    await openBar(page);
    await page.keyboard.type('needle');
    await waitStatus(page, /^1 of 1$/);
    await highlightsShown(page, first, true);

    await page.evaluate((id) => window.__t.tabStore.getState().activate(id), second);
    await waitStatus(page, /^[12] of 2$/);
    await highlightsShown(page, first, false);
    await highlightsShown(page, second, true);
  });

  it('the shortcut while open puts the focus back into the input with its text selected', async () => {
    const { page, tabId } = await openPage();
    await write(page, tabId, 'word\r\n');
    await openBar(page);
    await page.keyboard.type('word');
    await waitStatus(page, /^1 of 1$/);
    await page.evaluate((id) => window.__t.term(id).focus(), tabId);
    assert.equal(await inputFocused(page), false);
    await openBar(page);
    assert.deepEqual(await inputSelection(page), { value: 'word', start: 0, end: 4 });
  });
});
