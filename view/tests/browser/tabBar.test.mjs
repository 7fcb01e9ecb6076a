// The tab bar in Chromium: gestures on an inactive tab that open a menu or the
// name field leave the keyboard focus there, not in the newly active terminal.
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
