// The keyboard focus after the chrome is done, in Chromium: a window control, a click on
// the active tab, a menu closed with Escape or by one of its entries all leave the keys
// going to the active terminal, and a key that would press the control again does not.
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

const TERMINAL_FOCUSED = () =>
  document.activeElement === document.querySelector('.terminal-view.is-focused .xterm-helper-textarea');

/** A page whose first tab runs with its terminal focused and the pane menu on right click. */
async function readyPage() {
  const page = await browser.newPage();
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
  await page.evaluate(() => window.__t.applySettings({ general: { defaultProfile: 'sh', rightClickPaste: false } }));
  await page.waitForFunction(TERMINAL_FOCUSED);
  const sessionId = await page.evaluate(() => window.__t.tabStore.getState().tabs[0].sessionId);
  return { page, sessionId };
}

const paneMenu = (page) =>
  page.click('.terminal-view.is-focused .terminal-host', { button: 'right', position: { x: 100, y: 100 } });

// An entry's name is its label, followed by its shortcut hint when it has one.
const menuEntry = (page, label) => page.getByRole('menuitem', { name: new RegExp(`^${label}( |$)`) }).click();

describe('focus after the chrome', () => {
  for (const { name, act, window: expected } of [
    {
      name: 'the minimize button',
      act: (page) => page.click('.window-controls__button[aria-label="Minimize"]'),
      window: { minimized: 1, maximized: false },
    },
    {
      name: 'the maximize button',
      act: (page) => page.click('.window-controls__button[aria-label="Maximize"]'),
      window: { minimized: 0, maximized: true },
    },
    { name: 'a click on the active tab', act: (page) => page.click('.tab.is-active') },
    {
      name: 'Escape on the tab menu',
      act: async (page) => {
        await page.click('.tab.is-active', { button: 'right' });
        await page.keyboard.press('Escape');
      },
    },
    {
      name: 'Escape on the pane menu',
      act: async (page) => {
        await paneMenu(page);
        await page.keyboard.press('Escape');
      },
    },
    {
      name: 'Clear from the pane menu',
      act: async (page) => {
        await paneMenu(page);
        await menuEntry(page, 'Clear terminal');
      },
    },
    {
      name: 'Paste from the pane menu',
      act: async (page) => {
        await paneMenu(page);
        await menuEntry(page, 'Paste');
      },
    },
  ]) {
    it(`after ${name}, Space and typed keys go to the terminal`, async () => {
      const { page, sessionId } = await readyPage();
      await act(page);
      await page.waitForFunction(() => document.querySelector('.context-menu') === null);
      await page.keyboard.press('Space');
      await page.keyboard.press('Enter');
      await page.keyboard.type('ok');
      await page.waitForFunction(
        (id) => window.__t.host.sessions.get(id).written.join('').endsWith(' \rok'),
        sessionId,
      );
      assert.ok(await page.evaluate(TERMINAL_FOCUSED));
      if (expected) {
        assert.deepEqual(
          await page.evaluate(() => {
            const { minimized, maximized } = window.__t.host.window;
            return { minimized, maximized };
          }),
          expected,
        );
      }
      assert.deepEqual(page.errors, []);
    });
  }

  it('Rename from the tab menu keeps the focus in the name field', async () => {
    const { page } = await readyPage();
    await page.click('.tab.is-active', { button: 'right' });
    await menuEntry(page, 'Rename');
    await page.waitForFunction(() => document.activeElement?.matches('.tab__rename'));
    await page.keyboard.type('Logs');
    await page.keyboard.press('Enter');
    await page.waitForFunction(TERMINAL_FOCUSED);
    assert.equal(await page.evaluate(() => window.__t.tabStore.getState().tabs[0].title), 'Logs');
    assert.deepEqual(page.errors, []);
  });
});
