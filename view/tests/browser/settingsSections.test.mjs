// The settings dialog's sections in Chromium with the fake host: the view hint names the
// grid shortcut or "—", the grid preview follows the tabs while the dialog is open, and
// each change is one save of its section in its own shape, applied to the open terminal
// and the chrome at once.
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

/** A page with its first terminal open and the dialog on the section whose button reads label. */
async function pageOnSection(label) {
  const page = await browser.newPage();
  await page.waitForFunction(() => window.__t.host.callsOf('pty_spawn').length > 0);
  const tabId = await page.evaluate(() => window.__t.tabStore.getState().activeId);
  await page.waitForFunction((id) => window.__t.term(id) !== undefined, tabId);
  await page.evaluate(() => window.__t.uiStore.getState().openSettings());
  await page.click(`.settings__nav-item:has-text("${label}")`);
  return { page, tabId };
}

const saves = (page) => page.evaluate(() => window.__t.host.callsOf('settings_save').map((call) => call.args.settings));

/** Waits for the n-th save and gives its document. */
async function nthSave(page, n) {
  await page.waitForFunction((count) => window.__t.host.callsOf('settings_save').length >= count, n);
  const all = await saves(page);
  assert.equal(all.length, n, 'one save per change');
  return all[n - 1];
}

const hintOf = (page, label) =>
  page.evaluate((text) => {
    const labelElement = [...document.querySelectorAll('.settings__section .field__label')].find((l) => l.textContent === text);
    const control = labelElement.closest('.field').querySelector('[aria-describedby]');
    return document.getElementById(control.getAttribute('aria-describedby')).textContent;
  }, label);

describe('settings sections', () => {
  it('the view hint names the grid shortcut, and reads — without a binding for app.toggleGrid', async () => {
    const { page } = await pageOnSection('Layout');
    assert.equal(
      await hintOf(page, 'View'),
      'You can also switch with the button in the bar or Ctrl+Shift+G. The app remembers the last mode used.',
    );
    await page.evaluate(() => window.__t.applySettings({ keybindings: [{ action: 'app.toggleGrid', keys: null }] }));
    await page.waitForFunction(() => document.querySelector('.settings__section').textContent.includes('bar or —.'));
    assert.equal(await hintOf(page, 'View'), 'You can also switch with the button in the bar or —. The app remembers the last mode used.');
    assert.deepEqual(page.errors, []);
  });

  it('the grid preview follows the number of tabs while the dialog is open; a maximum is one layout save', async () => {
    const { page } = await pageOnSection('Layout');
    const preview = () => hintOf(page, 'Maximum grid columns');
    assert.equal(await preview(), 'With 1 open terminal: 1 column(s) × 1 row(s).');
    await page.evaluate(() => {
      for (let i = 0; i < 4; i++) window.__t.tabStore.getState().create();
    });
    await page.waitForFunction(() => document.querySelector('.settings__section').textContent.includes('With 5 open terminals'));
    assert.equal(await preview(), 'With 5 open terminals: 3 column(s) × 2 row(s).');

    await page.selectOption('.settings__section select', { label: '2' });
    assert.equal(await preview(), 'With 5 open terminals: 2 column(s) × 3 row(s).');
    const saved = await nthSave(page, 1);
    assert.deepEqual(saved.layout, { tabPosition: 'top', viewMode: 'tabs', gridColumns: 2, sidebarWidth: 220 });

    // The tab position buttons: one save, the chrome moves at once.
    await page.click('.settings__section [aria-pressed][data-value="right"]');
    assert.equal((await nthSave(page, 2)).layout.tabPosition, 'right');
    await page.waitForSelector('.workspace--right');
    assert.equal(await page.getAttribute('[data-value="right"]', 'aria-pressed'), 'true');
    assert.equal(await page.getAttribute('[data-value="top"]', 'aria-pressed'), 'false');
    assert.deepEqual(page.errors, []);
  });

  it('General merges one check box into `general`, keeping what it held', async () => {
    const { page } = await pageOnSection('General');
    await page.click('label:has-text("Right click copies/pastes")');
    const saved = await nthSave(page, 1);
    assert.deepEqual(saved.general, { defaultProfile: 'sh', confirmCloseRunning: true, rightClickPaste: false });
    // Confirm close, shell integration, notifications, Ctrl+C copies, copy on select, right click, confirm multi-line paste.
    const boxes = () => page.evaluate(() => [...document.querySelectorAll('.settings__section input[type=checkbox]')].map((b) => b.checked));
    assert.deepEqual(await boxes(), [true, true, true, true, false, false, true]);
    assert.deepEqual(page.errors, []);
  });

  it("General's session scroll-back box waits for the restored session, saves a number in its range, and says why not otherwise", async () => {
    const { page } = await pageOnSection('General');
    const box = page.locator('.settings__section .field').filter({ hasText: 'Scrollback lines kept per tab' }).locator('input');
    assert.equal(await box.inputValue(), '2000');
    assert.equal(await box.isDisabled(), true, 'only meaningful with the last session restored');
    await page.locator('.settings__section .field').filter({ hasText: 'On start' }).locator('select').selectOption({ label: 'Restore the last session' });
    assert.equal((await nthSave(page, 1)).general.onStart, 'restore');
    await page.waitForFunction(() => {
      const label = [...document.querySelectorAll('.settings__section .field__label')].find((l) => l.textContent === 'Scrollback lines kept per tab');
      return !document.getElementById(label.htmlFor).disabled;
    });
    await box.fill('50');
    assert.equal((await nthSave(page, 2)).general.sessionScrollback, 50);
    assert.equal(await hintOf(page, 'Scrollback lines kept per tab'), 'Used when the last session is restored. 0 keeps none.');
    const error = page.locator('.settings__section [role=alert]');
    for (const text of ['100001', '-1', '2.5', '']) {
      await box.fill(text);
      assert.equal(await error.textContent(), 'Enter a whole number from 0 to 100000.', `"${text}"`);
      assert.equal(await box.getAttribute('aria-invalid'), 'true');
    }
    await box.fill('0');
    assert.equal((await nthSave(page, 3)).general.sessionScrollback, 0);
    assert.equal(await error.count(), 0);
    await box.fill('100001');
    await box.press('Tab');
    assert.equal(await box.inputValue(), '0', 'leaving the box puts the stored value back');
    assert.equal((await saves(page)).length, 3, 'nothing out of range was saved');
    assert.deepEqual(page.errors, []);
  });

  it('Appearance saves the whole section per change and the open terminal takes each one in place', async () => {
    const { page, tabId } = await pageOnSection('Appearance');
    await page.evaluate((id) => (window.__firstTerm = window.__t.term(id)), tabId);
    const fields = page.locator('.settings__section .field');
    await fields.filter({ hasText: 'Size' }).locator('select').selectOption({ label: '18' });
    assert.deepEqual((await nthSave(page, 1)).appearance, {
      fontFamily: 'Cascadia Code', fontSize: 18, lineHeight: 1.2, cursorStyle: 'bar', cursorBlink: true,
    });
    await fields.filter({ hasText: 'Line height' }).locator('select').selectOption({ label: '1.5' });
    await fields.filter({ hasText: 'Cursor' }).locator('select').selectOption({ label: 'Underline' });
    await page.click('label:has-text("Blinking cursor")');
    const font = fields.filter({ hasText: 'Font' }).locator('input');
    await font.fill('   ');
    await font.press('Enter');
    assert.equal(await font.inputValue(), 'Cascadia Code', 'blanks put the stored name back');
    await font.fill('  Fira Code ');
    await font.press('Tab');
    assert.deepEqual((await nthSave(page, 5)).appearance, {
      fontFamily: 'Fira Code', fontSize: 18, lineHeight: 1.5, cursorStyle: 'underline', cursorBlink: false,
    });
    assert.equal(await font.inputValue(), 'Fira Code');
    await page.waitForFunction((id) => window.__t.term(id).options.fontFamily.startsWith('"Fira Code"'), tabId);
    const options = await page.evaluate((id) => {
      const { fontSize, lineHeight, cursorStyle, cursorBlink } = window.__t.term(id).options;
      return { same: window.__t.term(id) === window.__firstTerm, fontSize, lineHeight, cursorStyle, cursorBlink };
    }, tabId);
    assert.deepEqual(options, { same: true, fontSize: 18, lineHeight: 1.5, cursorStyle: 'underline', cursorBlink: false });
    assert.deepEqual(page.errors, []);
  });

  it('Language replaces `language` and every text of the dialog switches at once', async () => {
    const { page } = await pageOnSection('Language');
    const labels = await page.evaluate(() =>
      [...document.querySelectorAll('.settings__section label')].map((l) => [l.textContent, l.getAttribute('lang')]),
    );
    assert.deepEqual(labels, [
      ['Follow the system (English (US))', null],
      ['Português (Brasil)', 'pt-BR'],
      ['English (US)', 'en-US'],
      ['Español', 'es-ES'],
    ]);
    await page.click('label:has-text("Español")');
    assert.equal((await nthSave(page, 1)).language, 'es-ES');
    await page.waitForFunction(() => document.documentElement.lang === 'es-ES');
    const texts = await page.evaluate(() => ({
      nav: [...document.querySelectorAll('.settings__nav-item')].map((b) => b.textContent),
      title: document.querySelector('.settings__title').textContent,
      system: document.querySelector('.settings__section label').textContent,
    }));
    assert.deepEqual(texts, {
      nav: ['General', 'Apariencia', 'Diseño', 'Idioma', 'Shells', 'Atajos', 'Avanzado', 'Acerca de'],
      title: 'Idioma',
      system: 'Seguir al sistema (English (US))',
    });
    assert.equal(await page.isChecked('label:has-text("Español") input'), true);
    assert.deepEqual(page.errors, []);
  });
});

describe('font field', () => {
  it('says when the stored font is not installed here, and not when it is', async () => {
    const { page } = await pageOnSection('Appearance');
    const font = page.locator('.settings__section .field__input[list]');
    const warning = () => page.locator('.field__hint--warning').allTextContents();
    await page.waitForSelector('.field__hint--warning');
    assert.deepEqual(await warning(), [`"Cascadia Code" is not installed here: the terminal shows the system's monospace font instead.`]);
    assert.match(await page.textContent('.settings__section .field__hint'), /the system's monospace font/);
    for (const [typed, shown] of [
      ['DejaVu Sans Mono', []],
      ['No Such Font Tevra', [`"No Such Font Tevra" is not installed here: the terminal shows the system's monospace font instead.`]],
      ['monospace', []],
    ]) {
      await font.fill(typed);
      await font.press('Enter');
      await page.waitForFunction((name) => window.__t.host.settings.appearance?.fontFamily === name, typed);
      assert.deepEqual(await warning(), shown, typed);
    }
    const describedBy = await font.getAttribute('aria-describedby');
    assert.equal(describedBy.split(' ').length, 1, 'no warning to describe');
    assert.deepEqual(page.errors, []);
  });
});
