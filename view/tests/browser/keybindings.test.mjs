// Key bindings in Chromium with real key events: actions run from the terminal,
// the rename field and the keypad, lone modifiers run nothing, the reload keys never
// reload and still reach the shell, an open settings dialog keeps the keys, shared
// combos fire the earlier action, and the hints follow the bindings.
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

const tabs = (page) => page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));
const activeId = (page) => page.evaluate(() => window.__t.tabStore.getState().activeId);

/** A page whose first tab is running with its terminal focused; records every key down as the page saw it last. */
async function readyPage() {
  const page = await browser.newPage();
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
  const id = await activeId(page);
  await page.click(`.terminal-view[data-tab-id="${id}"] .terminal-host`);
  await page.evaluate(() => {
    window.__keys = [];
    // Registered after the app's own capturing handler, so it sees what that one did.
    window.addEventListener('keydown', (e) => window.__keys.push({ code: e.code, prevented: e.defaultPrevented }), true);
  });
  return page;
}

const MODIFIER = /^(Control|Shift|Alt|Meta)(Left|Right)?$/;

/** Presses each key combination and waits until the page has seen its last key go down. */
async function press(page, ...keys) {
  for (const key of keys) {
    const last = key.split('+').at(-1);
    const code = MODIFIER.test(last) && !/(Left|Right)$/.test(last) ? `${last}Left` : last;
    const seen = await page.evaluate((c) => window.__keys.filter((k) => k.code === c).length, code);
    await page.keyboard.press(key);
    await page.waitForFunction(([c, n]) => window.__keys.filter((k) => k.code === c).length > n, [code, seen]);
  }
}

/** Whether each key down other than a modifier's had its default cancelled, in order. */
const prevented = (page) =>
  page.evaluate(
    (modifier) => window.__keys.filter((k) => !new RegExp(modifier).test(k.code)).map((k) => k.prevented),
    MODIFIER.source,
  );

/** Everything the active tab's session received. */
async function written(page) {
  return page.evaluate(() => {
    const { tabs, activeId } = window.__t.tabStore.getState();
    const sessionId = tabs.find((t) => t.id === activeId).sessionId;
    return window.__t.host.sessions.get(sessionId).written.join('');
  });
}

async function openTabs(page, count) {
  while ((await tabs(page)).length < count) {
    const n = (await tabs(page)).length;
    await press(page, 'Control+Shift+KeyT');
    await page.waitForFunction((k) => window.__t.tabStore.getState().tabs.length === k + 1, n);
  }
  return tabs(page);
}

describe('key bindings', () => {
  it('opens a tab with Ctrl+Shift+T and goes to the first with Ctrl+1 and Ctrl+Numpad1; Ctrl+Tab wraps', async () => {
    const page = await readyPage();
    const ids = await openTabs(page, 3);
    assert.equal(await activeId(page), ids[2]);
    await press(page, 'Control+Digit1');
    assert.equal(await activeId(page), ids[0]);
    await press(page, 'Control+Digit3', 'Control+Numpad1');
    assert.equal(await activeId(page), ids[0]);
    await press(page, 'Control+Shift+Tab');
    assert.equal(await activeId(page), ids[2]);
    await press(page, 'Control+Tab');
    assert.equal(await activeId(page), ids[0]);
    assert.deepEqual(page.errors, []);
  });

  it('zooms in with Ctrl+NumpadAdd like Ctrl+=, and out with Ctrl+NumpadSubtract', async () => {
    const page = await readyPage();
    await press(page, 'Control+Equal');
    assert.equal(await page.evaluate(() => window.__t.zoomSteps()), 1);
    await press(page, 'Control+NumpadAdd');
    assert.equal(await page.evaluate(() => window.__t.zoomSteps()), 2);
    await press(page, 'Control+NumpadSubtract', 'Control+Digit0');
    assert.equal(await page.evaluate(() => window.__t.zoomSteps()), 0);
    assert.equal(await written(page), '', 'no zoom key reached the shell');
  });

  it('runs nothing for Ctrl or Shift alone, even when an override names a lone modifier', async () => {
    const page = await readyPage();
    await page.evaluate(() =>
      window.__t.applySettings({
        keybindings: [
          { action: 'tab.new', keys: 'ctrl' },
          { action: 'terminal.zoomIn', keys: 'shift' },
        ],
      }),
    );
    await press(page, 'Control', 'Shift', 'ControlRight', 'ShiftRight');
    assert.equal((await tabs(page)).length, 1);
    assert.equal(await page.evaluate(() => window.__t.zoomSteps()), 0);
  });

  it('keeps F5 and Ctrl+R from reloading while the shell still receives them', async () => {
    const page = await readyPage();
    await page.evaluate(() => {
      window.__stillHere = true;
    });
    await press(page, 'F5', 'Control+KeyR', 'Control+Shift+KeyR', 'Control+F5');
    assert.deepEqual(await prevented(page), [true, true, true, true]);
    await page.waitForFunction(() => {
      const { tabs } = window.__t.tabStore.getState();
      return window.__t.host.sessions.get(tabs[0].sessionId).written.join('').includes('\x12');
    });
    const input = await written(page);
    assert.ok(input.startsWith('\x1b[15~\x12'), JSON.stringify(input));
    assert.equal(await page.evaluate(() => window.__stillHere), true);
  });

  it('with the settings dialog open runs no action but still keeps F5 from reloading', async () => {
    const page = await readyPage();
    await page.evaluate(() => window.__t.uiStore.getState().openSettings());
    await page.waitForSelector('.modal--settings');
    await press(page, 'Control+Shift+KeyT', 'F5');
    assert.equal((await tabs(page)).length, 1);
    assert.deepEqual(await prevented(page), [false, true]);
  });

  it('fires the earlier action in canonical order when an override list gives two actions one combo', async () => {
    const page = await readyPage();
    await page.evaluate(() =>
      window.__t.applySettings({
        keybindings: [
          { action: 'terminal.find', keys: 'alt+n' },
          { action: 'tab.rename', keys: 'Alt + N' },
        ],
      }),
    );
    await press(page, 'Alt+KeyN');
    const state = await page.evaluate(() => ({
      renaming: window.__t.tabStore.getState().renamingId,
      search: window.__t.uiStore.getState().searchOpen,
    }));
    assert.deepEqual(state, { renaming: await activeId(page), search: false });
    assert.equal(await written(page), '');
  });

  it('numbers only the visible profiles: Ctrl+Shift+3 does nothing with two, Ctrl+Shift+2 opens the second', async () => {
    const page = await readyPage();
    await page.evaluate(() => {
      const profile = (id, hidden) => ({ id, name: id, icon: 'linux', command: '/bin/sh', args: [], env: {}, hidden, source: 'custom' });
      window.__t.applySettings({ profiles: [profile('sh', false), profile('secret', true), profile('dash', false)] });
    });
    await press(page, 'Control+Shift+Digit3');
    assert.equal((await tabs(page)).length, 1);
    await press(page, 'Control+Shift+Digit2');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 2);
    assert.equal(await page.evaluate(() => window.__t.tabStore.getState().tabs[1].profileId), 'dash');
  });

  it('runs a bound combo while the rename field has the focus', async () => {
    const page = await readyPage();
    await press(page, 'F2');
    await page.waitForFunction(() => document.activeElement?.matches('.tab__rename'));
    await press(page, 'Control+Shift+KeyT');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 2);
  });

  it('shows the New tab binding in the tooltip and the empty-state hint, "+" without one', async () => {
    const page = await readyPage();
    assert.equal(await page.getAttribute('.split-button__main', 'title'), 'New tab (Ctrl+Shift+T)');
    await press(page, 'Control+Shift+KeyW');
    await page.waitForSelector('.terminal-area__empty-hint');
    const hint = () => page.textContent('.terminal-area__empty-hint');
    assert.equal(await hint(), 'Press Ctrl+Shift+T to open a new terminal');
    await page.evaluate(() => window.__t.applySettings({ keybindings: [{ action: 'tab.new', keys: null }] }));
    await page.waitForFunction(() => document.querySelector('.terminal-area__empty-hint').textContent.includes('+ '));
    assert.equal(await hint(), 'Press + to open a new terminal');
    assert.equal(await page.getAttribute('.split-button__main', 'title'), 'New tab');
  });

  it('shows the current bindings as menu hints, none for an action without one', async () => {
    const page = await readyPage();
    await page.evaluate(() =>
      window.__t.applySettings({
        general: { defaultProfile: 'sh', rightClickPaste: false },
        keybindings: [
          { action: 'tab.rename', keys: 'alt+r' },
          { action: 'terminal.clear', keys: null },
        ],
      }),
    );
    const menuItems = () =>
      page.$$eval('.context-menu__item', (items) =>
        items.map((item) => [item.querySelector('.context-menu__label').textContent, item.querySelector('.context-menu__hint')?.textContent ?? null]),
      );
    const closeMenu = async () => {
      await page.keyboard.press('Escape');
      await page.waitForSelector('.context-menu', { state: 'detached' });
    };
    await page.click('.tab', { button: 'right' });
    await page.waitForSelector('.context-menu');
    assert.deepEqual((await menuItems()).filter(([, hint]) => hint !== null), [
      ['Rename', 'Alt+R'],
      ['Duplicate tab', 'Ctrl+Shift+D'],
      ['Close', 'Ctrl+Shift+W'],
      ['Reopen closed tab', 'Ctrl+Shift+Z'],
    ]);
    await closeMenu();
    await page.click('.split-button__menu');
    await page.waitForSelector('.context-menu');
    assert.deepEqual(await menuItems(), [['λShell (default)', 'Ctrl+Shift+1']], 'icon, name and hint');
    await closeMenu();
    const id = await activeId(page);
    await page.click(`.terminal-view[data-tab-id="${id}"] .terminal-host`, { button: 'right' });
    await page.waitForSelector('.context-menu');
    assert.deepEqual(await menuItems(), [
      ['Copy', 'Ctrl+Shift+C'],
      ['Paste', 'Ctrl+Shift+V'],
      ["Select the last command's output", null],
      ['Find in terminal', 'Ctrl+Shift+F'],
      ['Clear terminal', null],
    ]);
  });

  it('lets no bound combo become terminal input, whether key down, press or up', async () => {
    const page = await readyPage();
    // A combo that types a character when unbound; the file may hold what the recorder refuses.
    await page.evaluate(() => window.__t.applySettings({ keybindings: [{ action: 'terminal.zoomIn', keys: 'shift+a' }] }));
    await press(page, 'Shift+KeyA');
    assert.equal(await page.evaluate(() => window.__t.zoomSteps()), 1);
    // A press and a release without their key down reach the terminal's own listeners.
    await page.evaluate(() => {
      const input = document.querySelector('.terminal-view.is-focused .xterm-helper-textarea');
      const init = { code: 'KeyA', key: 'A', shiftKey: true, charCode: 65, keyCode: 65, which: 65, bubbles: true, cancelable: true };
      input.dispatchEvent(new KeyboardEvent('keypress', init));
      input.dispatchEvent(new KeyboardEvent('keyup', init));
    });
    await page.keyboard.type('b');
    await page.waitForFunction(() => {
      const { tabs } = window.__t.tabStore.getState();
      return window.__t.host.sessions.get(tabs[0].sessionId).written.join('').includes('b');
    });
    assert.equal(await written(page), 'b');
  });
});
