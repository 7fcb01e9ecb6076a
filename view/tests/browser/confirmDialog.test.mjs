// The confirm dialog and the error forwarding in Chromium: the confirm button takes
// the focus, Tab and Shift+Tab stay inside the box, Escape and a press on the overlay
// answer no, and an uncaught page error becomes one error record in the host log.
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

/** Asks a question; its answer lands in window.__answers. */
function ask(page, title = 'Close terminal?') {
  return page.evaluate((title) => {
    window.__answers ??= [];
    void window.__t.uiStore
      .getState()
      .askConfirm({ title, message: 'line 1\nline 2', confirmLabel: 'Close', cancelLabel: 'Cancel' })
      .then((answer) => window.__answers.push(answer));
  }, title);
}

const answers = (page) => page.evaluate(() => window.__answers);
const focusedClass = (page) => page.evaluate(() => document.activeElement?.className ?? null);

async function shownPage() {
  const page = await browser.newPage();
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
  return page;
}

describe('confirm dialog', () => {
  it('focuses the confirm button and keeps Tab and Shift+Tab inside the box', async () => {
    const page = await shownPage();
    await ask(page);
    await page.waitForSelector('.modal--confirm');
    assert.equal(await focusedClass(page), 'button button--danger');
    await page.keyboard.press('Tab');
    assert.equal(await focusedClass(page), 'button');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedClass(page), 'button button--danger');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.__answers.length === 1);
    assert.deepEqual(await answers(page), [true]);
    assert.equal(await page.$('.modal--confirm'), null);
    assert.deepEqual(page.errors, []);
  });

  for (const { way, act } of [
    { way: 'Escape', act: (page) => page.keyboard.press('Escape') },
    { way: 'a press on the overlay', act: (page) => page.mouse.click(5, 5) },
  ]) {
    it(`answers no on ${way}`, async () => {
      const page = await shownPage();
      await ask(page);
      await page.waitForSelector('.modal--confirm');
      await act(page);
      await page.waitForFunction(() => window.__answers.length === 1);
      assert.deepEqual(await answers(page), [false]);
      assert.equal(await page.$('.modal--confirm'), null);
    });
  }

  it('answers a pending question no when a second one is asked, and shows the second', async () => {
    const page = await shownPage();
    await ask(page, 'first');
    await page.waitForSelector('.modal--confirm');
    await ask(page, 'second');
    await page.waitForFunction(() => window.__answers.length === 1);
    assert.deepEqual(await answers(page), [false]);
    assert.equal(await page.textContent('.modal--confirm .modal__title'), 'second');
    assert.equal(await focusedClass(page), 'button button--danger');
  });

  it('over the settings dialog, Escape closes the question alone', async () => {
    const page = await shownPage();
    await page.evaluate(() => window.__t.uiStore.getState().openSettings());
    await page.waitForSelector('.modal--settings');
    await ask(page);
    await page.waitForSelector('.modal--confirm');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.__answers.length === 1);
    assert.equal(await page.$('.modal--confirm'), null);
    assert.ok(await page.$('.modal--settings'));
  });
});

describe('error forwarding', () => {
  it('sends one error record starting with "[ui] " for an uncaught error', async () => {
    const page = await shownPage();
    const before = await page.evaluate(() => window.__t.host.logs.length);
    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error('boom');
      }, 0);
    });
    await page.waitForFunction((n) => window.__t.host.logs.length > n, before);
    const logs = (await page.evaluate(() => window.__t.host.logs)).slice(before);
    assert.equal(logs.length, 1);
    assert.equal(logs[0].level, 5);
    assert.match(logs[0].message, /^\[ui\] .*boom \(.*:\d+\)$/);
  });

  it('sends an unhandled rejection as "[ui] promessa rejeitada: " and its reason', async () => {
    const page = await shownPage();
    const before = await page.evaluate(() => window.__t.host.logs.length);
    await page.evaluate(() => {
      void Promise.reject(new Error('nope'));
    });
    await page.waitForFunction((n) => window.__t.host.logs.length > n, before);
    const logs = (await page.evaluate(() => window.__t.host.logs)).slice(before);
    assert.deepEqual(logs, [{ level: 5, message: '[ui] promessa rejeitada: Error: nope' }]);
  });
});
