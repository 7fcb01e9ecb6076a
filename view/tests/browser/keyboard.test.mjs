// Keyboard use and names in Chromium with the fake host: the region keys, the tab list's
// keys (roving stop, arrows, Home and End, Enter and Space, Delete, the menu keys), Tab on
// an open menu, the Menu key over a terminal, the dialogs' focus loop (one stop per radio
// group), where the focus goes after a deletion or a closing, Escape in the profile form,
// and the accessible names, descriptions, landmarks and inert background.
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
const nextFrames = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

const TERMINAL_FOCUSED = () =>
  document.activeElement === document.querySelector('.terminal-view.is-focused .xterm-helper-textarea');

/** A page with n tabs, the first one active and its terminal focused; resolves to it and the tab ids. */
async function pageWithTabs(n, query = '') {
  const page = await browser.newPage(query);
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
  for (let i = 1; i < n; i++) await page.evaluate(() => window.__t.tabStore.getState().create());
  await page.waitForFunction((count) => document.querySelectorAll('.terminal-view').length === count, n);
  await page.evaluate(() => window.__t.tabStore.getState().activateIndex(0));
  await nextFrames(page);
  await page.waitForFunction(TERMINAL_FOCUSED);
  const ids = await page.evaluate(() => window.__t.tabStore.getState().tabs.map((tab) => tab.id));
  return { page, ids };
}

/** What has the focus: the tab id of a focused tab, else a short description. */
const focused = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active === null || active === document.body) return 'body';
    if (active.getAttribute('role') === 'tab') return `tab ${active.closest('.tab').dataset.tabId}`;
    if (active.matches('.xterm-helper-textarea')) return `terminal ${active.closest('.terminal-view').dataset.tabId}`;
    return active.getAttribute('aria-label') ?? active.textContent;
  });

const activeId = (page) => page.evaluate(() => window.__t.tabStore.getState().activeId);
const tabIds = (page) => page.evaluate(() => window.__t.tabStore.getState().tabs.map((tab) => tab.id));

describe('region keys', () => {
  it('F6 goes round terminal, tabs, toolbar, window buttons and the open find bar; Shift+F6 back', async () => {
    const { page, ids } = await pageWithTabs(2);
    const walk = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('F6');
      walk.push(await focused(page));
    }
    assert.deepEqual(walk, [`tab ${ids[0]}`, 'Show all in a grid', 'Minimize', `terminal ${ids[0]}`]);
    await page.keyboard.press('Shift+F6');
    assert.equal(await focused(page), 'Minimize');
    await page.keyboard.press('Control+Shift+F6');
    assert.equal(await focused(page), 'Show all in a grid');
    await page.keyboard.press('Control+F6');
    assert.equal(await focused(page), 'Minimize');

    await page.evaluate(() => window.__t.uiStore.getState().openSearch());
    await page.waitForFunction(() => document.activeElement?.matches('.search-bar__input'));
    await page.keyboard.press('F6');
    assert.equal(await focused(page), `terminal ${ids[0]}`);
    await page.keyboard.press('Shift+F6');
    assert.equal(await focused(page), 'Find');
    assert.deepEqual(page.errors, []);
  });

  it('Escape in the tab bar gives the focus back to the terminal', async () => {
    const { page, ids } = await pageWithTabs(2);
    await page.keyboard.press('F6');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(page), `tab ${ids[1]}`);
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), `terminal ${ids[0]}`);
  });
});

describe('tab list keys', () => {
  it('is one named list with one stop; the arrows move the focus, Home and End go to the ends', async () => {
    const { page, ids } = await pageWithTabs(3);
    const list = await page.evaluate(() => {
      const owner = document.querySelector('[role="tablist"]');
      return {
        name: owner.getAttribute('aria-label'),
        owned: owner.getAttribute('aria-owns').split(' ').map((id) => document.getElementById(id).closest('.tab').dataset.tabId),
        stops: [...document.querySelectorAll('[role="tab"]')].map((tab) => tab.tabIndex),
        closeStops: [...document.querySelectorAll('.tab__close')].map((button) => button.tabIndex),
        closeInsideTab: document.querySelector('[role="tab"] .tab__close') !== null,
      };
    });
    assert.deepEqual(list, { name: 'Terminals', owned: ids, stops: [0, -1, -1], closeStops: [0, -1, -1], closeInsideTab: false });

    await page.keyboard.press('F6');
    const steps = [];
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft', 'End', 'Home', 'ArrowDown']) {
      await page.keyboard.press(key);
      steps.push(await focused(page));
    }
    assert.deepEqual(steps, [ids[1], ids[2], ids[0], ids[2], ids[2], ids[0], ids[0]].map((id) => `tab ${id}`));
    // Moving the focus does not switch tabs; the focused tab is the list's stop.
    await page.keyboard.press('End');
    assert.equal(await activeId(page), ids[0]);
    assert.deepEqual(await page.$$eval('[role="tab"]', (tabs) => tabs.map((tab) => tab.tabIndex)), [-1, -1, 0]);
    // Its close button comes next with Tab.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.matches('.tab:last-of-type .tab__close, .tab__close') && document.activeElement.closest('.tab').dataset.tabId), ids[2]);
  });

  for (const key of ['Enter', ' ']) {
    it(`${key === ' ' ? 'Space' : key} shows the focused tab and the focus stays on it`, async () => {
      const { page, ids } = await pageWithTabs(3);
      await page.keyboard.press('F6');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press(key === ' ' ? 'Space' : key);
      assert.equal(await activeId(page), ids[1]);
      await nextFrames(page);
      assert.equal(await focused(page), `tab ${ids[1]}`);
    });
  }

  it('Delete closes the focused tab; the focus goes to the tab in its place, then the one before, then New tab', async () => {
    const { page, ids } = await pageWithTabs(3);
    await page.keyboard.press('F6');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Delete');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 2);
    await nextFrames(page);
    assert.deepEqual(await tabIds(page), [ids[0], ids[2]]);
    assert.equal(await focused(page), `tab ${ids[2]}`);
    await page.keyboard.press('Delete');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
    await nextFrames(page);
    assert.equal(await focused(page), `tab ${ids[0]}`);
    await page.keyboard.press('Delete');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 0);
    await nextFrames(page);
    assert.equal(await focused(page), 'New tab');
  });

  it('closing the last tab from a shortcut leaves the focus on New tab, not on the page', async () => {
    const { page } = await pageWithTabs(1);
    await page.keyboard.press('Control+Shift+W');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 0);
    await nextFrames(page);
    assert.equal(await focused(page), 'New tab');
  });

  for (const key of ['Shift+F10', 'ContextMenu']) {
    it(`${key} opens the focused tab's menu; Tab closes it and the focus goes back to the tab`, async () => {
      const { page, ids } = await pageWithTabs(3);
      await page.keyboard.press('F6');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press(key);
      await page.waitForSelector('.context-menu');
      assert.equal(await activeId(page), ids[1]);
      assert.equal(await focused(page), 'RenameF2');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Tab');
      assert.equal(await page.locator('.context-menu').count(), 0);
      assert.equal(await focused(page), `tab ${ids[1]}`);
    });
  }

  it('a click on an inactive tab gives the focus to its terminal, not to the tab', async () => {
    const { page, ids } = await pageWithTabs(3);
    await page.click(`.tab[data-tab-id="${ids[2]}"] .tab__title`);
    await page.waitForFunction((id) => window.__t.tabStore.getState().activeId === id, ids[2]);
    await nextFrames(page);
    assert.equal(await focused(page), `terminal ${ids[2]}`);
  });

  it('the side bar list moves with the vertical arrows', async () => {
    const { page, ids } = await pageWithTabs(3, '?sidebar');
    await page.locator('.side-tabs [role="tab"][tabindex="0"]').focus();
    await page.keyboard.press('ArrowDown');
    const id = await page.evaluate(() => document.activeElement.closest('.tab').dataset.tabId);
    assert.equal(id, ids[1]);
    assert.equal(await page.evaluate(() => document.activeElement.closest('.side-tabs') !== null), true);
  });
});

describe('menus', () => {
  it('Tab closes the pane menu and the focus goes back to the terminal', async () => {
    const { page, ids } = await pageWithTabs(1);
    await page.evaluate(() => window.__t.applySettings({ general: { ...window.__t.host.settings.general, rightClickPaste: false } }));
    await page.click('.terminal-view.is-focused .xterm-screen', { button: 'right' });
    await page.waitForFunction(() => document.activeElement?.matches('.context-menu__item'));
    await page.keyboard.press('Tab');
    assert.equal(await page.locator('.context-menu').count(), 0);
    assert.equal(await focused(page), `terminal ${ids[0]}`);
  });

  it('the Menu key over a terminal opens the pane menu, also with right-click paste on', async () => {
    const { page, ids } = await pageWithTabs(1);
    assert.equal(await page.evaluate(() => window.__t.host.settings.general?.rightClickPaste ?? true), true);
    await page.keyboard.press('ContextMenu');
    await page.waitForSelector('.context-menu');
    assert.equal(await focused(page), 'PasteCtrl+Shift+V');
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('clipboard:read_text').length), 0);
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), `terminal ${ids[0]}`);
  });
});

/** The settings dialog open on a section (its navigation text). */
async function settingsOn(page, section) {
  await page.waitForFunction(() => window.__t.settingsStore.getState().settings !== null);
  await page.evaluate(() => window.__t.uiStore.getState().openSettings());
  await page.click(`.settings__nav-item:has-text("${section}")`);
}

const inDialog = (page) => page.evaluate(() => document.activeElement?.closest('.modal--settings') !== null);

describe('dialog focus', () => {
  it('Tab and Shift+Tab from the checked language radio stay in the dialog and go round', async () => {
    const { page } = await pageWithTabs(1);
    await settingsOn(page, 'Language');
    await page.locator('.settings__section input[type="radio"]:checked').focus();
    await page.keyboard.press('Tab');
    assert.equal(await inDialog(page), true);
    assert.equal(await focused(page), 'General');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.matches('input[type="radio"]:checked')), true);
    // Round the whole loop: every stop is in the dialog, and the radio group counts once.
    const stops = [];
    for (let i = 0; i < 12; i++) {
      await page.keyboard.press('Tab');
      stops.push(await page.evaluate(() => (document.activeElement.closest('.modal--settings') ? document.activeElement.tagName : 'outside')));
    }
    assert.equal(stops.includes('outside'), false);
    assert.equal(stops.filter((tag) => tag === 'INPUT').length, 1);
  });

  it('after a deleted profile the next row takes the focus and Escape still closes the dialog', async () => {
    const { page } = await pageWithTabs(1);
    await page.evaluate(async () => {
      const one = (id, name) => ({ id, name, icon: 'linux', command: `/bin/${id}`, args: [], env: {}, hidden: false, source: 'custom' });
      await window.__t.settingsStore.getState().update((document) => ({ ...document, profiles: [one('sh', 'Shell'), one('a', 'Ash'), one('b', 'Bsh')] }));
    });
    await settingsOn(page, 'Shells');
    await page.getByRole('button', { name: 'Delete Ash' }).focus();
    await page.keyboard.press('Enter');
    await page.waitForSelector('.modal--confirm');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('.shells__row[data-profile-id="a"]') === null);
    assert.equal(await focused(page), 'Edit Bsh');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.__t.uiStore.getState().settingsOpen), false);
  });

  it('Escape in the profile form: without changes back to the list, with changes it asks and keeps the draft', async () => {
    const { page } = await pageWithTabs(1);
    await settingsOn(page, 'Shells');
    await page.click('.shells__add');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.shells__list');
    assert.equal(await page.evaluate(() => window.__t.uiStore.getState().settingsOpen), true);
    assert.equal(await focused(page), 'Add profile');

    await page.click('.shells__add');
    await page.keyboard.type('Draft');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.modal--confirm');
    const described = await page.evaluate(() => {
      const dialog = document.querySelector('.modal--confirm');
      return document.getElementById(dialog.getAttribute('aria-describedby'))?.textContent;
    });
    assert.equal(described, 'The changes to this profile have not been saved.');
    await page.getByRole('button', { name: 'Keep editing' }).click();
    assert.equal(await page.getByLabel('Name', { exact: true }).inputValue(), 'Draft');
    await page.getByLabel('Name', { exact: true }).focus();
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Discard' }).click();
    await page.waitForSelector('.shells__list');
    assert.equal(await page.evaluate(() => window.__t.uiStore.getState().settingsOpen), true);
  });

  it('Tab past the find bar\'s Close goes round the bar, not to the page', async () => {
    const { page } = await pageWithTabs(1);
    await page.evaluate(() => window.__t.uiStore.getState().openSearch());
    await page.waitForFunction(() => document.activeElement?.matches('.search-bar__input'));
    await page.getByRole('button', { name: 'Close search' }).focus();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.matches('.search-bar__input')), true);
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'Close search');
  });
});

describe('names and roles', () => {
  it('names the three Close buttons apart, each tab and its close button by the title', async () => {
    const { page, ids } = await pageWithTabs(2);
    const title = await page.evaluate((id) => window.__t.tabStore.getState().tabs.find((tab) => tab.id === id).title, ids[1]);
    await page.evaluate(() => window.__t.uiStore.getState().openSettings());
    await page.waitForSelector('.modal--settings');
    // Behind the dialog the page is inert, so ask for its names outside the tree.
    const names = await page.evaluate(() =>
      ['.window-controls__button--close', '.settings__close', '.tab__close'].map((css) => [...document.querySelectorAll(css)].map((b) => b.getAttribute('aria-label'))),
    );
    assert.deepEqual(names.slice(0, 2), [['Close window'], ['Close settings']]);
    assert.equal(names[2].includes(`Close ${title}`), true);
    assert.equal(await page.locator('.tab-bar').getAttribute('inert'), '');
    assert.equal(await page.locator('.app__content').getAttribute('inert'), '');
    // One banner: the settings header is none.
    assert.equal(await page.getByRole('banner', { includeHidden: true }).count(), 1);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('[inert]').count(), 0);
    assert.equal(await page.getByRole('tab', { name: title, exact: true }).count(), 1);
    assert.equal(await page.getByRole('button', { name: `Close ${title}`, exact: true }).count(), 1);
  });

  it('grid cells are regions named by their titles, and each terminal input by its tab', async () => {
    const { page, ids } = await pageWithTabs(2);
    await page.evaluate(() => window.__t.layout.setViewMode('grid'));
    await page.waitForSelector('.terminal-view--cell');
    await page.evaluate((id) => window.__t.tabStore.getState().rename(id, 'Logs'), ids[1]);
    await page.waitForFunction(() => document.querySelectorAll('.xterm-helper-textarea[aria-label="Logs"]').length === 1);
    assert.equal(await page.getByRole('region', { name: 'Logs', exact: true }).count(), 1);
    const first = await page.evaluate((id) => window.__t.tabStore.getState().tabs.find((tab) => tab.id === id).title, ids[0]);
    assert.equal(await page.getByRole('region', { name: first, exact: true }).count(), 1);
    assert.equal(await page.locator(`.xterm-helper-textarea[aria-label="${first}"]`).count(), 1);
  });

  it('theme radios are named by the theme', async () => {
    const { page } = await pageWithTabs(1);
    await settingsOn(page, 'Appearance');
    await page.waitForSelector('.theme-card__choice');
    assert.equal(await page.getByRole('radio', { name: 'Dracula', exact: true }).count(), 1);
  });
});
