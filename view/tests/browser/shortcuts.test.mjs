// The shortcuts editor in Chromium with real key events: the recorder ignores lone
// modifiers, keeps every key from the dialog, cancels on Escape and on losing the focus,
// refuses combos without Ctrl, Alt or Super (or an F key) and keeps recording; the Super
// key is recorded as the Linux webview reports it; conflicts are asked about and replaced
// in one save, and a control key of the terminal's is asked about too; defaults are
// restored; the table follows the document, including a refused save; the search ignores
// case.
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

const NEEDS_MODIFIER = 'Use Ctrl, Alt or Super with the key (or an F key), so typing in the terminal is not affected.';
const RECORDING = 'Press the keys… (Esc cancels)';

/** A page whose settings document holds the override list given, with the Shortcuts section shown. */
async function shortcutsPage(keybindings = []) {
  const page = await browser.newPage('?hold=settings_load');
  await page.waitForFunction(() => window.__t.host.callsOf('settings_load').length === 1);
  await page.evaluate((list) => {
    const host = window.__t.host;
    host.settings = { ...host.settings, keybindings: list };
    const [load] = host.hold('settings_load');
    host.unhold('settings_load');
    load.release();
  }, keybindings);
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
  await page.evaluate(() => window.__t.uiStore.getState().openSettings());
  await page.click('.settings__nav-item:has-text("Shortcuts")');
  await page.waitForSelector('.shortcuts__table');
  return page;
}

const row = (page, label) => page.locator(`.shortcuts__row:has(.shortcuts__label:text-is("${label}"))`);
const keycap = (page, label) => row(page, label).locator('.keycap');
const saves = (page) => page.evaluate(() => window.__t.host.callsOf('settings_save').length);
const stored = (page) => page.evaluate(() => window.__t.host.settings.keybindings);
const errorLine = (page) => page.locator('.shortcuts__error').textContent();
const recorderFocused = (page) => page.evaluate(() => document.activeElement?.classList.contains('keycap--recording') ?? false);

/** Clicks a row's keycap and waits for its recorder to have the focus. */
async function record(page, label) {
  await keycap(page, label).click();
  await page.waitForFunction(() => document.activeElement?.classList.contains('keycap--recording'));
}

/** Waits until the host has stored the override list given. */
function storedList(page, list) {
  return page.waitForFunction((want) => JSON.stringify(window.__t.host.settings.keybindings ?? []) === JSON.stringify(want), list);
}

/** [label, keycap text, custom] of every row shown. */
const rows = (page) =>
  page.$$eval('.shortcuts__row', (trs) =>
    trs.map((tr) => [tr.querySelector('.shortcuts__label').textContent, tr.querySelector('.keycap').textContent, tr.classList.contains('is-custom')]),
  );

describe('shortcuts editor', () => {
  it('lists the 44 actions in canonical order with their keycaps, options and accessible names', async () => {
    const page = await shortcutsPage([{ action: 'tab.rename', keys: null }, { action: 'tab.close', keys: 'ctrl+alt+w' }]);
    const all = await rows(page);
    assert.equal(all.length, 44);
    assert.deepEqual(all.slice(0, 4), [
      ['New tab', 'Ctrl+Shift+T', false],
      ['Close tab', 'Ctrl+Alt+W', true],
      ['Rename tab', 'No shortcut', true],
      ['Next tab', 'Ctrl+Tab', false],
    ]);
    assert.deepEqual(all.slice(-5), [
      ['Full screen', 'F11', false],
      ['Focus next area', 'F6', false],
      ['Focus previous area', 'Shift+F6', false],
      ['Focus next area (also in full-screen programs)', 'Ctrl+F6', false],
      ['Focus previous area (also in full-screen programs)', 'Ctrl+Shift+F6', false],
    ]);
    assert.deepEqual(await page.$$eval('.shortcuts__table th', (ths) => ths.map((th) => th.textContent)), ['Action', 'Shortcut', 'Options']);
    assert.equal(await page.locator('.shortcuts__screen-reader-only').evaluate((el) => el.getBoundingClientRect().width <= 1), true);
    assert.equal(await keycap(page, 'New tab').getAttribute('aria-label'), 'New tab: Ctrl+Shift+T. Click to change');
    assert.equal(await keycap(page, 'Rename tab').getAttribute('aria-label'), 'Rename tab: No shortcut. Click to change');
    assert.equal(await keycap(page, 'New tab').getAttribute('title'), 'Click to change');
    assert.equal(await keycap(page, 'Rename tab').getAttribute('class'), 'keycap keycap--none');
    const options = (label) => row(page, label).locator('.shortcuts__options button').allTextContents();
    assert.deepEqual(await options('New tab'), ['Remove']);
    assert.deepEqual(await options('Close tab'), ['Remove', 'Restore default']);
    assert.deepEqual(await options('Rename tab'), ['Restore default']);
    assert.deepEqual(page.errors, []);
  });

  it('ignores lone modifiers, keeps every key from the dialog, cancels on Escape and on blur', async () => {
    const page = await shortcutsPage();
    // Bubbling listeners on the window see whatever the recorder lets through.
    await page.evaluate(() => {
      window.__passed = [];
      window.addEventListener('keydown', (e) => window.__passed.push(e.code));
    });
    await record(page, 'Rename tab');
    assert.equal(await keycap(page, 'Rename tab').textContent(), RECORDING);
    for (const modifier of ['Control', 'Shift']) {
      await page.keyboard.down(modifier);
      await page.keyboard.up(modifier);
    }
    // Tab alone breaks the rule, and its default is cancelled: the focus stays.
    await page.keyboard.press('Tab');
    assert.equal(await errorLine(page), NEEDS_MODIFIER);
    assert.equal(await recorderFocused(page), true);

    await page.keyboard.press('Escape');
    await page.waitForSelector('.keycap--recording', { state: 'detached' });
    assert.equal(await page.locator('.modal--settings').count(), 1, 'the dialog stays open');
    assert.equal(await errorLine(page), '');
    assert.equal(await keycap(page, 'Rename tab').textContent(), 'F2');
    assert.deepEqual(await page.evaluate(() => window.__passed), []);

    await record(page, 'Rename tab');
    await page.click('.shortcuts__search');
    await page.waitForSelector('.keycap--recording', { state: 'detached' });

    // One row records at a time: another keycap takes over.
    await record(page, 'Rename tab');
    await record(page, 'New tab');
    assert.equal(await page.locator('.keycap--recording').count(), 1);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyK');
    await page.keyboard.up('Control');
    await storedList(page, [{ action: 'tab.new', keys: 'ctrl+k' }]);
    assert.equal(await keycap(page, 'New tab').textContent(), 'Ctrl+K');
    assert.equal(await saves(page), 1);
    assert.deepEqual(await page.evaluate(() => window.__passed), []);
    assert.deepEqual(page.errors, []);
  });

  it('refuses Shift with a letter and a lone letter and keeps recording; takes Ctrl+Esc, Alt, Ctrl+Alt and F keys', async () => {
    const page = await shortcutsPage();
    await record(page, 'Rename tab');
    for (const keys of ['Shift+KeyA', 'KeyA']) {
      await page.keyboard.press(keys);
      assert.equal(await errorLine(page), NEEDS_MODIFIER, keys);
      assert.equal(await recorderFocused(page), true, keys);
    }
    assert.equal(await saves(page), 0);

    const accepted = [
      ['Control+Escape', 'ctrl+escape', 'Ctrl+Esc'],
      ['Alt+KeyQ', 'alt+q', 'Alt+Q'],
      ['Control+Alt+KeyQ', 'ctrl+alt+q', 'Ctrl+Alt+Q'],
      ['Shift+F3', 'shift+f3', 'Shift+F3'],
      ['F3', 'f3', 'F3'],
    ];
    for (const [keys, combo, shown] of accepted) {
      if (!(await recorderFocused(page))) await record(page, 'Rename tab');
      await page.keyboard.press(keys);
      await storedList(page, [{ action: 'tab.rename', keys: combo }]);
      assert.equal(await keycap(page, 'Rename tab').textContent(), shown, keys);
      assert.equal(await errorLine(page), '', keys);
      assert.equal(await page.locator('.modal--settings').count(), 1, keys);
    }
    assert.equal(await saves(page), accepted.length);
    assert.deepEqual(page.errors, []);
  });

  it('records Super as "meta", as the Linux webview reports it (the key alone, no metaKey on the next), and the bound combo runs', async () => {
    const page = await shortcutsPage();
    // The key events WebKitGTK sends: the Super key itself, then the letter without metaKey.
    const superKey = (type, code, key) =>
      page.evaluate(
        ([type, code, key]) => document.activeElement.dispatchEvent(new KeyboardEvent(type, { code, key, bubbles: true, cancelable: true })),
        [type, code, key],
      );
    await record(page, 'New tab');
    await superKey('keydown', 'OSLeft', 'Super');
    assert.equal(await errorLine(page), '');
    assert.equal(await recorderFocused(page), true);
    await superKey('keydown', 'KeyI', 'i');
    await superKey('keyup', 'KeyI', 'i');
    await superKey('keyup', 'OSLeft', 'Super');
    await storedList(page, [{ action: 'tab.new', keys: 'meta+i' }]);
    assert.equal(await keycap(page, 'New tab').textContent(), 'Super+I');
    assert.equal(await errorLine(page), '');

    // The engine's own Meta key, with metaKey set, records the same.
    await record(page, 'Rename tab');
    await page.keyboard.press('Meta+KeyJ');
    await storedList(page, [
      { action: 'tab.new', keys: 'meta+i' },
      { action: 'tab.rename', keys: 'meta+j' },
    ]);
    assert.equal(await keycap(page, 'Rename tab').textContent(), 'Super+J');

    // In the terminal, Super+I opens a tab and types nothing.
    await page.keyboard.press('Escape');
    await page.waitForSelector('.modal--settings', { state: 'detached' });
    await page.waitForFunction(() => document.activeElement?.classList.contains('xterm-helper-textarea'));
    const writes = () => page.evaluate(() => window.__t.host.callsOf('pty_write').length);
    const before = await writes();
    await superKey('keydown', 'OSLeft', 'Super');
    await superKey('keydown', 'KeyI', 'i');
    await superKey('keyup', 'KeyI', 'i');
    await superKey('keyup', 'OSLeft', 'Super');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 2);
    assert.equal(await writes(), before);
    assert.deepEqual(page.errors, []);
  });

  it('asks before giving an action a control key of the terminal, saying the terminal loses it', async () => {
    const page = await shortcutsPage();
    for (const [keys, shown] of [
      ['Control+KeyC', 'Ctrl+C'],
      ['Control+KeyD', 'Ctrl+D'],
      ['Control+KeyZ', 'Ctrl+Z'],
      ['Control+Backslash', 'Ctrl+BACKSLASH'],
    ]) {
      await record(page, 'Rename tab');
      await page.keyboard.press(keys);
      await page.waitForSelector('.modal--confirm');
      assert.equal(await page.textContent('.modal--confirm .modal__title'), 'Shortcut in use', keys);
      assert.equal(
        await page.textContent('.modal--confirm .modal__message'),
        `${shown} is a key the shell and its programs read themselves. Bound here, the terminal will no longer receive it. Use it here?`,
        keys,
      );
      assert.deepEqual(await page.locator('.modal--confirm .button').allTextContents(), ['Cancel', 'Use anyway'], keys);
      await page.keyboard.press('Escape');
      await page.waitForSelector('.modal--confirm', { state: 'detached' });
    }
    assert.equal(await saves(page), 0);

    await record(page, 'Rename tab');
    await page.keyboard.press('Control+KeyC');
    await page.click('.modal--confirm .button--danger');
    await storedList(page, [{ action: 'tab.rename', keys: 'ctrl+c' }]);
    assert.equal(await keycap(page, 'Rename tab').textContent(), 'Ctrl+C');
    // A key the terminal does not read is taken without a question.
    await record(page, 'Rename tab');
    await page.keyboard.press('Control+KeyQ');
    await storedList(page, [{ action: 'tab.rename', keys: 'ctrl+q' }]);
    assert.equal(await page.locator('.modal--confirm').count(), 0);
    assert.deepEqual(page.errors, []);
  });

  it('asks before taking a combo from another action; Replace frees it there in the same save', async () => {
    const page = await shortcutsPage();
    await record(page, 'Find in terminal');
    await page.keyboard.press('Control+Shift+KeyT');
    await page.waitForSelector('.modal--confirm');
    assert.equal(await page.textContent('.modal--confirm .modal__title'), 'Shortcut in use');
    assert.equal(await page.textContent('.modal--confirm .modal__message'), 'Ctrl+Shift+T is already used by "New tab". Use it here and remove it there?');
    assert.deepEqual(await page.locator('.modal--confirm .button').allTextContents(), ['Cancel', 'Replace']);
    // Escape answers the question only.
    await page.keyboard.press('Escape');
    await page.waitForSelector('.modal--confirm', { state: 'detached' });
    assert.equal(await page.locator('.modal--settings').count(), 1);
    assert.equal(await saves(page), 0);
    assert.equal(await keycap(page, 'Find in terminal').textContent(), 'Ctrl+Shift+F');

    await record(page, 'Find in terminal');
    await page.keyboard.press('Control+Shift+KeyT');
    await page.click('.modal--confirm .button--danger');
    await storedList(page, [
      { action: 'tab.new', keys: null },
      { action: 'terminal.find', keys: 'ctrl+shift+t' },
    ]);
    assert.equal(await saves(page), 1);
    assert.equal(await keycap(page, 'New tab').textContent(), 'No shortcut');
    assert.equal(await keycap(page, 'Find in terminal').textContent(), 'Ctrl+Shift+T');
    // While the dialog is open the bound combo went to the recorder alone.
    assert.equal(await page.evaluate(() => window.__t.tabStore.getState().tabs.length), 1);

    // New tab's default is now Find in terminal's: restoring it asks the same question.
    await row(page, 'New tab').locator('button:text-is("Restore default")').click();
    await page.waitForSelector('.modal--confirm');
    assert.equal(await page.textContent('.modal--confirm .modal__message'), 'Ctrl+Shift+T is already used by "Find in terminal". Use it here and remove it there?');
    await page.click('.modal--confirm .button--danger');
    await storedList(page, [{ action: 'terminal.find', keys: null }]);
    assert.equal(await saves(page), 2);
    assert.equal(await keycap(page, 'New tab').textContent(), 'Ctrl+Shift+T');
    assert.equal(await keycap(page, 'Find in terminal').textContent(), 'No shortcut');
    assert.deepEqual(page.errors, []);
  });

  it('writes no entry for an action\'s own default, and restores one or all defaults', async () => {
    const page = await shortcutsPage([
      { action: 'terminal.find', keys: 'ctrl+alt+f' },
      { action: 'tab.close', keys: null },
      { action: 'tab.rename', keys: 'f4' },
    ]);
    await record(page, 'Find in terminal');
    await page.keyboard.press('Control+Shift+KeyF');
    await storedList(page, [{ action: 'tab.close', keys: null }, { action: 'tab.rename', keys: 'f4' }]);
    assert.equal(await row(page, 'Find in terminal').getAttribute('class'), 'shortcuts__row');

    // Nobody holds F2: restoring needs no question.
    await row(page, 'Rename tab').locator('button:text-is("Restore default")').click();
    await storedList(page, [{ action: 'tab.close', keys: null }]);
    assert.equal(await page.locator('.modal--confirm').count(), 0);

    const restoreAll = page.locator('.shortcuts__toolbar button');
    await restoreAll.click();
    await page.waitForSelector('.modal--confirm');
    assert.equal(await page.textContent('.modal--confirm .modal__title'), 'Restore shortcuts?');
    assert.equal(await page.textContent('.modal--confirm .modal__message'), 'All shortcuts will go back to their defaults.');
    assert.deepEqual(await page.locator('.modal--confirm .button').allTextContents(), ['Cancel', 'Restore all defaults']);
    await page.click('.modal--confirm .button--danger');
    await storedList(page, []);
    assert.equal(await restoreAll.isDisabled(), true);
    assert.equal(await page.locator('.shortcuts__row.is-custom').count(), 0);
    assert.equal(await saves(page), 3);
    assert.deepEqual(page.errors, []);
  });

  it('shows a combo two actions share on both rows, and a refused save at once', async () => {
    const page = await shortcutsPage([{ action: 'tab.rename', keys: 'ctrl+shift+t' }]);
    assert.equal(await keycap(page, 'New tab').textContent(), 'Ctrl+Shift+T');
    assert.equal(await keycap(page, 'Rename tab').textContent(), 'Ctrl+Shift+T');

    await page.evaluate(() => window.__t.host.hold('settings_save'));
    await row(page, 'New tab').locator('button:text-is("Remove")').click();
    // Shown before the host answers, then taken back when it refuses.
    assert.equal(await keycap(page, 'New tab').textContent(), 'No shortcut');
    await page.evaluate(() => {
      const host = window.__t.host;
      host.fail('settings_save', 'disco cheio');
      const [save] = host.hold('settings_save');
      host.unhold('settings_save');
      save.release();
    });
    await page.waitForSelector('.banner--error');
    assert.equal(await keycap(page, 'New tab').textContent(), 'Ctrl+Shift+T');
    assert.match(await page.textContent('.banner--error'), /disco cheio/);
    assert.deepEqual(await stored(page), [{ action: 'tab.rename', keys: 'ctrl+shift+t' }]);
    assert.deepEqual(page.errors, []);
  });

  it('finds the same rows in upper and lower case, by label or by display form', async () => {
    const page = await shortcutsPage();
    const search = page.locator('.shortcuts__search');
    assert.equal(await search.getAttribute('placeholder'), 'Search action or shortcut');
    assert.equal(await search.getAttribute('aria-label'), 'Search action or shortcut');
    const labels = async (query) => {
      await search.fill(query);
      return (await rows(page)).map(([label]) => label);
    };
    // Ctrl+Shift+Tab holds the text too.
    assert.deepEqual(await labels('ctrl+shift+t'), ['New tab', 'Previous tab']);
    assert.deepEqual(await labels('CTRL+SHIFT+T'), ['New tab', 'Previous tab']);
    const zoom = await labels('zoom');
    assert.deepEqual(zoom, ['Zoom in', 'Zoom out', 'Reset zoom']);
    assert.deepEqual(await labels('  ZOOM '), zoom);
    assert.equal(await page.locator('.shortcuts__empty').count(), 0);
    assert.deepEqual(await labels('nothing like this'), []);
    assert.equal(await page.textContent('.shortcuts__empty'), 'No actions found.');
    assert.equal((await labels('')).length, 44);
    assert.deepEqual(page.errors, []);
  });
});
