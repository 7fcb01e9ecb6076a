// The tab bar in Chromium: gestures on an inactive tab that open a menu or the
// name field leave the keyboard focus there, not in the newly active terminal;
// clicks of any button inside the name field stay in the field; the strip keeps
// the active tab in view and scrolls sideways with the wheel.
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

/** Resolves after the frame in which an activated pane takes the focus. */
function nextFrames(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

/** Three tabs, the last one active and focused; resolves to their ids. */
async function threeTabs(page) {
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
  await page.click('.split-button__main');
  await page.click('.split-button__main');
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 3);
  await nextFrames(page);
  return page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));
}

describe('tab bar focus', () => {
  for (const { gesture, act, focused } of [
    {
      gesture: 'right click opens the tab menu with its first entry focused',
      act: (page, tab) => page.click(tab, { button: 'right' }),
      focused: '.context-menu__item',
    },
    {
      gesture: 'double click opens the name field focused',
      act: (page, tab) => page.dblclick(tab),
      focused: '.tab__rename',
    },
  ]) {
    it(`on an inactive tab, ${gesture}`, async () => {
      const page = await browser.newPage();
      const ids = await threeTabs(page);
      const tab = `.tab[data-tab-id="${ids[0]}"]`;
      await act(page, tab);
      await page.waitForFunction((id) => window.__t.tabStore.getState().activeId === id, ids[0]);
      await nextFrames(page);
      assert.ok(
        await page.evaluate((css) => document.activeElement?.matches(css) ?? false, focused),
        await page.evaluate(() => document.activeElement?.className),
      );
      assert.deepEqual(page.errors, []);
    });
  }

  it('typing into the name field of a double-clicked inactive tab renames it', async () => {
    const page = await browser.newPage();
    const ids = await threeTabs(page);
    await page.dblclick(`.tab[data-tab-id="${ids[0]}"]`);
    await nextFrames(page);
    await page.keyboard.type('Logs');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.__t.tabStore.getState().renamingId === null);
    assert.equal(await page.evaluate(() => window.__t.tabStore.getState().tabs[0].title), 'Logs');
  });
});

describe('name field clicks', () => {
  for (const button of ['left', 'middle', 'right']) {
    it(`a ${button} click inside the field keeps the edit and the tab`, async () => {
      const page = await browser.newPage();
      const ids = await threeTabs(page);
      const tab = `.tab[data-tab-id="${ids[2]}"]`;
      await page.dblclick(tab);
      await page.waitForFunction(() => document.activeElement?.matches('.tab__rename'));
      await page.click(`${tab} .tab__rename`, { button });
      await nextFrames(page);
      const state = await page.evaluate(() => ({
        tabs: window.__t.tabStore.getState().tabs.length,
        renaming: window.__t.tabStore.getState().renamingId,
        question: window.__t.uiStore.getState().confirm !== null,
        menu: document.querySelector('.context-menu') !== null,
        fieldFocused: document.activeElement?.matches('.tab__rename') ?? false,
      }));
      assert.deepEqual(state, { tabs: 3, renaming: ids[2], question: false, menu: false, fieldFocused: true });
      assert.equal(await page.evaluate(() => window.__t.host.callsOf('pty_kill').length), 0);
      assert.deepEqual(page.errors, []);
    });
  }
});

describe('tab strip', () => {
  /** How far the tab sticks out of the strip on either side, in pixels (0 when in view;
   * below 1 where the tab's edge falls inside a pixel). */
  const outOfView = (page, id) =>
    page.evaluate((tabId) => {
      const strip = document.querySelector('.tab-bar__tabs').getBoundingClientRect();
      const tab = document.querySelector(`.tab[data-tab-id="${tabId}"]`).getBoundingClientRect();
      return Math.max(0, strip.left - tab.left) + Math.max(0, tab.right - strip.right);
    }, id);
  const scrollLeft = (page) => page.evaluate(() => document.querySelector('.tab-bar__tabs').scrollLeft);

  it('keeps the active tab in view as tabs open and as the active one changes', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
    for (let n = 2; n <= 20; n++) {
      await page.click('.split-button__main');
      await page.waitForFunction((count) => window.__t.tabStore.getState().tabs.length === count, n);
    }
    const ids = await page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));
    assert.ok(await page.evaluate(() => {
      const strip = document.querySelector('.tab-bar__tabs');
      return strip.scrollWidth > strip.clientWidth * 1.5;
    }), 'twenty tabs overflow the strip');
    await nextFrames(page);
    assert.ok((await outOfView(page, ids[19])) < 1);
    for (const index of [0, 12, 19]) {
      await page.evaluate((id) => window.__t.tabStore.getState().activate(id), ids[index]);
      await nextFrames(page);
      assert.ok((await outOfView(page, ids[index])) < 1, `tab ${index + 1}`);
    }
    assert.deepEqual(page.errors, []);
  });

  it('scrolls sideways with the vertical wheel over it', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
    await page.evaluate(() => {
      for (let n = 0; n < 19; n++) window.__t.tabStore.getState().create();
      window.__t.tabStore.getState().activate(window.__t.tabStore.getState().tabs[0].id);
    });
    await nextFrames(page);
    await page.evaluate(() => (document.querySelector('.tab-bar__tabs').scrollLeft = 0));
    const box = await page.locator('.tab-bar__tabs').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, 300);
    await page.waitForFunction(() => document.querySelector('.tab-bar__tabs').scrollLeft > 0);
    const scrolled = await scrollLeft(page);
    await page.mouse.wheel(0, -300);
    await page.waitForFunction((from) => document.querySelector('.tab-bar__tabs').scrollLeft < from, scrolled);
    assert.ok((await scrollLeft(page)) < scrolled);
    assert.deepEqual(page.errors, []);
  });
});

describe('tab strip and the window size', () => {
  const activeOutOfView = (page) =>
    page.evaluate(() => {
      const strip = document.querySelector('.tab-bar__tabs').getBoundingClientRect();
      const tab = document.querySelector('.tab-bar__tabs .tab.is-active').getBoundingClientRect();
      return Math.max(0, strip.left - tab.left) + Math.max(0, tab.right - strip.right);
    });

  it('keeps the active last tab in view when the window narrows and while its name is edited', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
    await page.evaluate(() => {
      for (let n = 0; n < 5; n++) window.__t.tabStore.getState().create();
    });
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 6);
    await nextFrames(page);
    assert.equal(await page.evaluate(() => document.querySelector('.tab-bar__tabs').scrollLeft), 0, 'six tabs fit the wide window');
    await page.setViewportSize({ width: 600, height: 640 });
    await page.waitForFunction(() => window.innerWidth === 600);
    await page.waitForFunction(() => {
      const strip = document.querySelector('.tab-bar__tabs');
      return strip.scrollLeft > 0;
    });
    assert.ok((await activeOutOfView(page)) < 1);

    // The rename field widens the tab; the strip follows so it stays whole.
    await page.dblclick('.tab-bar__tabs .tab.is-active');
    await page.waitForSelector('.tab__rename');
    await nextFrames(page);
    assert.ok((await activeOutOfView(page)) < 1, 'the rename field in view');
    const field = await page.locator('.tab__rename').boundingBox();
    const plus = await page.locator('.split-button__main').boundingBox();
    assert.ok(field.x + field.width <= plus.x, 'the field ends before the + button');
    assert.deepEqual(page.errors, []);
  });
});
