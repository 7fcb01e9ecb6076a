// The shell's prompts as landmarks and the visual bell, in Chromium with the real widget:
// the bound keys scroll to the previous and next prompt, the pane menu selects the last
// command's output, and a bell in the terminal on screen flashes its pane once.
//
// Run from the repository root:  node --test view/tests/browser/prompts.test.mjs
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

const OSC = (text) => `\x1b]${text}\x07`;
/** One command as a shell with integration draws it: prompt, command line, output, end. */
const command = (name, lines, status) =>
  `${OSC('133;A')}$ ${OSC('133;B')}${name}\r\n${OSC('133;C')}${lines.map((line) => `${line}\r\n`).join('')}${OSC(`133;D;${status}`)}`;

async function runningTab(page) {
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
  return page.evaluate(() => {
    const tab = window.__t.tabStore.getState().tabs[0];
    return { tabId: tab.id, sessionId: tab.sessionId };
  });
}

/** Writes output into the session and waits until the widget has parsed it. */
async function output(page, { tabId, sessionId }, text) {
  await page.evaluate(
    ([id, data, tab]) =>
      new Promise((resolve) => {
        const term = window.__t.term(tab);
        const subscription = term.onWriteParsed(() => {
          subscription.dispose();
          resolve();
        });
        window.__t.host.output(id, data);
      }),
    [sessionId, text, tabId],
  );
}

const viewportTop = (page, tabId) => page.evaluate((id) => window.__t.term(id).buffer.active.viewportY, tabId);

describe('prompts and the bell', () => {
  it('scrolls from prompt to prompt with the bound keys and selects the last output from the pane menu', async () => {
    const page = await browser.newPage();
    const tab = await runningTab(page);
    await page.evaluate(() => window.__t.applySettings({ general: { defaultProfile: 'sh', rightClickPaste: false } }));
    const rows = await page.evaluate((id) => window.__t.term(id).rows, tab.tabId);
    const long = (prefix) => Array.from({ length: rows }, (_, i) => `${prefix}${i}`);
    // Prompts on line 0, on line rows + 1 and on line 2 * rows + 2, the last one waiting.
    await output(page, tab, command('first', long('a'), 0) + command('second', long('b'), 3) + `${OSC('133;A')}$ `);
    const [second, last] = [rows + 1, 2 * rows + 2];
    await page.click(`.terminal-view[data-tab-id="${tab.tabId}"] .terminal-host`);
    const bottom = await viewportTop(page, tab.tabId);
    assert.equal(bottom, last + 1 - rows);
    const scrolledTo = (line) => page.waitForFunction(([id, y]) => window.__t.term(id).buffer.active.viewportY === y, [tab.tabId, line]);
    await page.keyboard.press('Control+Shift+ArrowUp');
    await scrolledTo(second);
    await page.keyboard.press('Control+Shift+ArrowUp');
    await scrolledTo(0);
    await page.keyboard.press('Control+Shift+ArrowDown');
    await scrolledTo(second);
    // The keys are the app's: nothing reached the shell.
    assert.deepEqual(await page.evaluate((id) => window.__t.host.sessions.get(id).written, tab.sessionId), []);

    await page.click(`.terminal-view[data-tab-id="${tab.tabId}"] .terminal-host`, { button: 'right', position: { x: 60, y: 40 } });
    const item = page.locator('.context-menu__item', { hasText: "Select the last command's output" });
    assert.equal(await item.isDisabled(), false);
    await item.click();
    const selection = await page.evaluate((id) => window.__t.term(id).getSelection(), tab.tabId);
    assert.deepEqual(selection.trimEnd().split(/\r?\n/).map((line) => line.trimEnd()), long('b'));
    assert.deepEqual(page.errors, []);
  });

  it('rings the bell of the terminal on screen once, with a flash that ends by itself', async () => {
    const page = await browser.newPage();
    const tab = await runningTab(page);
    const pane = `.terminal-view[data-tab-id="${tab.tabId}"]`;
    await page.evaluate((selector) => {
      window.__ringing = [];
      const element = document.querySelector(selector);
      new MutationObserver(() => window.__ringing.push(element.classList.contains('is-ringing'))).observe(element, {
        attributes: true,
        attributeFilter: ['class'],
      });
    }, pane);
    await output(page, tab, 'ding\x07');
    await page.waitForFunction(() => window.__ringing.at(-1) === false && window.__ringing.includes(true));
    assert.equal(await page.locator(`.tab .attention-mark`).count(), 0);
    assert.deepEqual(page.errors, []);
  });
});
