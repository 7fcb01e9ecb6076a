// The tab menu and the context menu's rules in Chromium: entries, separator and
// disabled states in the tab bar and in the side bar's vertical list; a menu opened
// near the right and bottom edges is moved 4 px inside the window; a new menu replaces
// the open one; Escape, a press elsewhere and the window losing the focus close it
// without running anything; choosing an entry closes the menu, then runs it.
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

const BAR = '.tab-bar .tab';
const SIDE = '.side-tabs .tab';

/** A page with count tabs (and the vertical list); resolves to their ids. */
async function pageWithTabs(count) {
  const page = await browser.newPage('?sidebar');
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
  for (let n = 1; n < count; n++) await page.click('.split-button__main');
  await page.waitForFunction((n) => window.__t.tabStore.getState().tabs.length === n, count);
  return { page, ids: await page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id)) };
}

/** The open menus: each as its entries (label, disabled, hint) and separators. */
function menus(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('.context-menu')].map((menu) => ({
      role: menu.getAttribute('role'),
      items: [...menu.children].map((item) =>
        item.getAttribute('role') === 'separator'
          ? '---'
          : {
              label: item.querySelector('.context-menu__label').textContent,
              disabled: item.disabled,
              role: item.getAttribute('role'),
              hint: item.querySelector('.context-menu__hint')?.textContent ?? null,
            },
      ),
      focused:
        document.activeElement?.closest('.context-menu') === menu
          ? document.activeElement.querySelector('.context-menu__label').textContent
          : null,
    })),
  );
}

const entries = (last, { others, lastDisabled }) => [
  { label: 'Rename', disabled: false, role: 'menuitem', hint: 'F2' },
  { label: 'Restart', disabled: false, role: 'menuitem', hint: null },
  { label: 'Duplicate tab', disabled: false, role: 'menuitem', hint: 'Ctrl+Shift+D' },
  '---',
  { label: 'Close', disabled: false, role: 'menuitem', hint: 'Ctrl+Shift+W' },
  { label: 'Close other tabs', disabled: !others, role: 'menuitem', hint: null },
  { label: last, disabled: lastDisabled, role: 'menuitem', hint: null },
  '---',
  { label: 'Reopen closed tab', disabled: true, role: 'menuitem', hint: 'Ctrl+Shift+Z' },
];

describe('tab menu', () => {
  for (const { where, tabs, at, expected } of [
    { where: BAR, tabs: 1, at: 0, expected: entries('Close tabs to the right', { others: false, lastDisabled: true }) },
    { where: BAR, tabs: 3, at: 0, expected: entries('Close tabs to the right', { others: true, lastDisabled: false }) },
    { where: BAR, tabs: 3, at: 2, expected: entries('Close tabs to the right', { others: true, lastDisabled: true }) },
    { where: SIDE, tabs: 1, at: 0, expected: entries('Close tabs below', { others: false, lastDisabled: true }) },
    { where: SIDE, tabs: 3, at: 1, expected: entries('Close tabs below', { others: true, lastDisabled: false }) },
    { where: SIDE, tabs: 3, at: 2, expected: entries('Close tabs below', { others: true, lastDisabled: true }) },
  ]) {
    it(`${where}: tab ${at + 1} of ${tabs}`, async () => {
      const { page, ids } = await pageWithTabs(tabs);
      await page.click(`${where}[data-tab-id="${ids[at]}"]`, { button: 'right' });
      await page.waitForSelector('.context-menu');
      const [menu, ...others] = await menus(page);
      assert.equal(others.length, 0);
      assert.equal(menu.role, 'menu');
      assert.deepEqual(menu.items, expected);
      assert.equal(menu.focused, 'Rename');
      assert.equal(await page.evaluate(() => window.__t.tabStore.getState().activeId), ids[at]);
      assert.deepEqual(page.errors, []);
    });
  }

  for (const { where, label, at, remaining } of [
    { where: BAR, label: 'Close tabs to the right', at: 0, remaining: [0] },
    { where: SIDE, label: 'Close tabs below', at: 1, remaining: [0, 1] },
    { where: SIDE, label: 'Close other tabs', at: 1, remaining: [1] },
  ]) {
    it(`${where}: "${label}" on tab ${at + 1} of 3 closes the menu and then the tabs`, async () => {
      const { page, ids } = await pageWithTabs(3);
      await page.click(`${where}[data-tab-id="${ids[at]}"]`, { button: 'right' });
      // The menu is gone before the operation runs: watch the order on the page.
      await page.evaluate(() => {
        window.__order = [];
        const tabs = window.__t.tabStore;
        tabs.subscribe((s, before) => {
          if (s.tabs.length !== before.tabs.length) window.__order.push(document.querySelector('.context-menu') ? 'open' : 'closed');
        });
      });
      await page.getByRole('menuitem', { name: label }).click();
      const want = remaining.map((i) => ids[i]);
      await page.waitForFunction((n) => window.__t.tabStore.getState().tabs.length === n, want.length);
      assert.deepEqual(await page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id)), want);
      assert.ok((await page.evaluate(() => window.__order)).every((state) => state === 'closed'));
      assert.equal(await page.locator('.context-menu').count(), 0);
    });
  }
});

describe('menu placement', () => {
  it('a menu opened near the bottom-right corner stays 4 px inside the window', async () => {
    const { page, ids } = await pageWithTabs(3);
    const { width, height } = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    const last = await page.locator(`${SIDE}[data-tab-id="${ids[2]}"]`).boundingBox();
    assert.ok(last.x + last.width >= width - 2 && last.y + last.height >= height - 2, 'the list sits in the corner');
    await page.mouse.click(width - 2, height - 2, { button: 'right' });
    const box = await page.locator('.context-menu').boundingBox();
    assert.ok(box.width >= 210);
    assert.equal(Math.round(box.x + box.width), width - 4);
    assert.equal(Math.round(box.y + box.height), height - 4);
  });

  it('a menu with room stays at the point it was opened at', async () => {
    const { page, ids } = await pageWithTabs(2);
    const tab = await page.locator(`${BAR}[data-tab-id="${ids[0]}"]`).boundingBox();
    const x = Math.round(tab.x + 10);
    const y = Math.round(tab.y + 10);
    await page.mouse.click(x, y, { button: 'right' });
    const box = await page.locator('.context-menu').boundingBox();
    assert.deepEqual([Math.round(box.x), Math.round(box.y)], [x, y]);
  });
});

describe('one menu at a time', () => {
  it('a second tab menu replaces the first', async () => {
    const { page, ids } = await pageWithTabs(3);
    await page.click(`${BAR}[data-tab-id="${ids[0]}"]`, { button: 'right' });
    await page.waitForSelector('.context-menu');
    const tab = await page.locator(`${BAR}[data-tab-id="${ids[2]}"]`).boundingBox();
    const x = Math.round(tab.x + 12);
    await page.mouse.click(x, Math.round(tab.y + 12), { button: 'right' });
    await page.waitForFunction(() => window.__t.tabStore.getState().activeId !== null);
    const open = await menus(page);
    assert.equal(open.length, 1);
    // The menu is the third tab's: nothing lies to its right.
    assert.deepEqual(open[0].items.at(-3), { label: 'Close tabs to the right', disabled: true, role: 'menuitem', hint: null });
    assert.equal(Math.round((await page.locator('.context-menu').boundingBox()).x), x);
  });

  it('the profile menu replaces an open tab menu', async () => {
    const { page, ids } = await pageWithTabs(2);
    // Opened at the foot of the first tab, the tab menu leaves the split button free.
    const tab = await page.locator(`${BAR}[data-tab-id="${ids[0]}"]`).boundingBox();
    await page.mouse.click(tab.x + 2, tab.y + tab.height - 2, { button: 'right' });
    await page.waitForSelector('.context-menu');
    await page.click('.split-button__menu');
    const open = await menus(page);
    assert.equal(open.length, 1);
    assert.deepEqual(open[0].items, [{ label: 'λShell (default)', disabled: false, role: 'menuitem', hint: 'Ctrl+Shift+1' }]);
    const button = await page.locator('.split-button__menu').boundingBox();
    const box = await page.locator('.context-menu').boundingBox();
    assert.deepEqual([Math.round(box.x), Math.round(box.y)], [Math.round(button.x), Math.round(button.y + button.height + 4)]);
  });
});

describe('dismissal', () => {
  for (const { how, act } of [
    { how: 'Escape', act: (page) => page.keyboard.press('Escape') },
    { how: 'a press elsewhere', act: (page) => page.mouse.click(500, 400) },
    { how: 'the window losing the focus', act: (page) => page.evaluate(() => window.dispatchEvent(new FocusEvent('blur'))) },
  ]) {
    it(`${how} closes the menu and runs nothing`, async () => {
      const { page, ids } = await pageWithTabs(2);
      await page.click(`${BAR}[data-tab-id="${ids[0]}"]`, { button: 'right' });
      await page.waitForSelector('.context-menu');
      await act(page);
      await page.waitForSelector('.context-menu', { state: 'detached' });
      const state = await page.evaluate(() => {
        const s = window.__t.tabStore.getState();
        return { ids: s.tabs.map((t) => t.id), renaming: s.renamingId };
      });
      assert.deepEqual(state, { ids, renaming: null });
    });
  }
});

describe('profile menu and icons', () => {
  it('lists every profile with its badge, the default one marked, and opens a tab with the one chosen', async () => {
    const page = await browser.newPage('?icons');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
    await page.click('.split-button__menu');
    const badges = await page.evaluate(() =>
      [...document.querySelectorAll('.context-menu__item')].map((item) => {
        const icon = item.querySelector('.profile-icon');
        const style = getComputedStyle(icon);
        const box = icon.getBoundingClientRect();
        return {
          label: item.querySelector('.context-menu__label').lastChild.textContent,
          className: icon.className,
          text: icon.textContent,
          background: style.backgroundColor,
          font: `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`,
          color: style.color,
          radius: style.borderRadius,
          size: { wide: box.width >= 20, high: box.height },
          hidden: icon.getAttribute('aria-hidden'),
        };
      }),
    );
    const font = (size) => `700 ${size} "Cascadia Code", Consolas, "DejaVu Sans Mono", "Liberation Mono", monospace`;
    const badge = (label, id, text, background, size = '9px') => ({
      label,
      className: `profile-icon profile-icon--${id}`,
      text,
      background,
      font: font(size),
      color: 'rgb(255, 255, 255)',
      radius: '3px',
      size: { wide: true, high: 16 },
      hidden: 'true',
    });
    assert.deepEqual(badges, [
      // The Linux and git grounds are dark enough for their white letters to read at 4.5:1.
      badge('Shell (default)', 'linux', 'λ', 'rgb(155, 108, 16)', '11px'),
      badge('With powershell', 'powershell', 'PS', 'rgb(43, 108, 176)'),
      badge('With cmd', 'cmd', 'C:', 'rgb(63, 68, 81)'),
      badge('With git', 'git', 'git', 'rgb(198, 79, 45)'),
      badge('With terminal', 'terminal', '>_', 'rgb(75, 82, 99)'),
      badge('With sparkles', 'terminal', '>_', 'rgb(75, 82, 99)'),
    ]);
    await page.getByRole('menuitem', { name: 'With git' }).click();
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 2);
    assert.equal(await page.evaluate(() => window.__t.tabStore.getState().tabs[1].profileId), 'git');
    assert.equal(await page.locator('.context-menu').count(), 0);
    assert.equal(await page.textContent('.tab.is-active .profile-icon'), 'git');
  });
});

describe('menu keys', () => {
  it('Up and Down wrap over the enabled entries, Home and End, letters cycle; the focused entry shows', async () => {
    const { page, ids } = await pageWithTabs(3);
    // On the last tab "Close tabs to the right" is disabled.
    await page.click(`${BAR}[data-tab-id="${ids[2]}"]`, { button: 'right' });
    await page.waitForSelector('.context-menu');
    const focused = async () => (await menus(page))[0].focused;
    assert.equal(await focused(), 'Rename');
    const steps = [
      ['ArrowDown', 'Restart'],
      ['ArrowDown', 'Duplicate tab'],
      ['ArrowDown', 'Close'],
      ['ArrowDown', 'Close other tabs'],
      ['ArrowDown', 'Rename'],
      ['ArrowUp', 'Close other tabs'],
      ['Home', 'Rename'],
      ['End', 'Close other tabs'],
      ['c', 'Close'],
      ['c', 'Close other tabs'],
      ['R', 'Rename'],
      ['r', 'Restart'],
      ['x', 'Restart'],
    ];
    for (const [key, label] of steps) {
      await page.keyboard.press(key);
      assert.equal(await focused(), label, `after ${key}`);
    }
    const shown = await page.evaluate(() => {
      const item = document.activeElement;
      const plain = getComputedStyle(item.parentElement).backgroundColor;
      return { visible: item.matches(':focus-visible'), highlighted: getComputedStyle(item).backgroundColor !== plain };
    });
    assert.deepEqual(shown, { visible: true, highlighted: true });
    assert.equal(await page.locator('.context-menu').count(), 1, 'the keys choose nothing');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.context-menu', { state: 'detached' });
    // Enter chose Restart: the tab's shell is ended and started again.
    await page.waitForFunction(() => window.__t.host.callsOf('pty_kill').length === 1);
    assert.deepEqual(page.errors, []);
  });
});
