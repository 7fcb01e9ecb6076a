// The settings dialog in Chromium with the fake host: every way of closing gives the keys
// back to the active terminal; a question over the dialog takes Escape first; Tab wraps
// from the section's last control to the navigation; the section last shown comes back;
// a refused save puts the field back and shows the error banner; before the document has
// loaded only About has content; About's version line and Advanced's folder line.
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

const openSettings = (page) => page.evaluate(() => window.__t.uiStore.getState().openSettings());
const showSection = (page, label) => page.click(`.settings__nav-item:text-is("${label}")`);
const sectionText = (page) => page.locator('.settings__section').textContent();
const scrollback = (page) => page.locator('.settings__section select').first();

/** A page whose first terminal runs and has the keys, with the settings dialog open. */
async function dialogPage(query = '') {
  const page = await browser.newPage(query);
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
  await page.waitForFunction(TERMINAL_FOCUSED);
  await openSettings(page);
  await page.waitForSelector('.modal--settings');
  return page;
}

describe('settings dialog', () => {
  for (const { how, close } of [
    { how: 'Escape', close: (page) => page.keyboard.press('Escape') },
    { how: 'the × button', close: (page) => page.click('.settings__close') },
    // The box is centred; the overlay shows at the window's left edge.
    { how: 'a click on the dimmed area', close: (page) => page.mouse.click(8, 320) },
  ]) {
    it(`closes on ${how} and the active terminal has the keys`, async () => {
      const page = await dialogPage();
      await showSection(page, 'Advanced');
      await scrollback(page).focus();
      await close(page);
      await page.waitForSelector('.modal--settings', { state: 'detached' });
      assert.equal(await page.evaluate(() => window.__t.uiStore.getState().settingsOpen), false);
      await page.waitForFunction(TERMINAL_FOCUSED);
      assert.deepEqual(page.errors, []);
    });
  }

  it('lets a question over it take Escape alone', async () => {
    const page = await dialogPage();
    await page.evaluate(() => {
      window.__answers = [];
      void window.__t.uiStore
        .getState()
        .askConfirm({ title: 'Replace?', message: 'm', confirmLabel: 'Replace', cancelLabel: 'Cancel' })
        .then((answer) => window.__answers.push(answer));
    });
    await page.waitForSelector('.modal--confirm');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.modal--confirm', { state: 'detached' });
    assert.deepEqual(await page.evaluate(() => window.__answers), [false]);
    assert.equal(await page.locator('.modal--settings').count(), 1);
    // The dialog has the keys again: the next Escape closes it.
    await page.keyboard.press('Escape');
    await page.waitForSelector('.modal--settings', { state: 'detached' });
    await page.waitForFunction(TERMINAL_FOCUSED);
  });

  it('wraps Tab from the last control of the section to the first navigation button, and back', async () => {
    const page = await dialogPage();
    await showSection(page, 'Advanced');
    const openLogs = page.getByRole('button', { name: 'Open logs folder' });
    await openLogs.focus();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement === document.querySelector('.settings__nav-item')), true);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'General');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Open logs folder');
  });

  it('opens again on the section shown when it was closed', async () => {
    const page = await dialogPage();
    assert.equal(await page.textContent('.settings__nav-item.is-active'), 'General');
    // The navigation is a column beside the content, in a box of at most 860 × 600.
    const nav = await page.locator('.settings__nav').boundingBox();
    const content = await page.locator('.settings__content').boundingBox();
    assert.ok(nav.x + nav.width <= content.x && nav.y === content.y, JSON.stringify({ nav, content }));
    const box = await page.locator('.modal--settings').boundingBox();
    assert.deepEqual([box.width, box.height], [860, 600]);
    await showSection(page, 'Advanced');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.modal--settings', { state: 'detached' });
    await openSettings(page);
    await page.waitForSelector('.modal--settings');
    assert.equal(await page.textContent('.settings__nav-item[aria-current=page]'), 'Advanced');
    assert.equal(await page.textContent('.settings__title'), 'Advanced');
    assert.equal(await scrollback(page).inputValue(), '10000');
  });

  it('puts a refused change back and shows the host text in the error banner until dismissed', async () => {
    // The save is held, so the change shows before the host refuses it.
    const page = await dialogPage('?hold=settings_save');
    await page.evaluate(() => window.__t.host.fail('settings_save', 'Permission denied (os error 13)'));
    await showSection(page, 'Advanced');
    assert.equal(await scrollback(page).inputValue(), '10000');
    await scrollback(page).selectOption('50000');
    await page.waitForFunction(() => window.__t.host.callsOf('settings_save').length === 1);
    assert.equal(await scrollback(page).inputValue(), '50000');
    assert.deepEqual(await page.evaluate(() => window.__t.host.callsOf('settings_save')[0].args.settings.terminal), {
      scrollback: 50000,
      renderer: 'webgl',
      screenReaderMode: false,
    });

    await page.evaluate(() => window.__t.host.hold('settings_save')[0].release());
    const banner = page.locator('.banner--error[role=alert]');
    await banner.waitFor();
    assert.equal(await banner.locator('.banner__text').textContent(), 'Could not save settings: Permission denied (os error 13)');
    assert.equal(await scrollback(page).inputValue(), '10000');
    assert.equal(await page.evaluate(() => window.__t.host.settings.terminal), undefined);

    await banner.getByRole('button', { name: 'Dismiss' }).click();
    await banner.waitFor({ state: 'detached' });
    assert.deepEqual(page.errors, []);
  });

  it('shows only About before the settings document has loaded', async () => {
    const page = await browser.newPage('?hold=settings_load');
    await page.waitForFunction(() => window.__t.host.callsOf('settings_load').length === 1);
    await openSettings(page);
    await page.waitForSelector('.modal--settings');
    assert.equal(await page.locator('.settings__nav-item').count(), 8);
    for (const label of ['General', 'Appearance', 'Layout', 'Language', 'Shells', 'Shortcuts', 'Advanced']) {
      await showSection(page, label);
      assert.equal(await page.textContent('.settings__title'), label);
      assert.equal(await page.locator('.settings__section').count(), 0, `${label} has content`);
    }
    await showSection(page, 'About');
    await page.locator('.about__version:text-is("Version 1.0.0")').waitFor();
    assert.match(await sectionText(page), /^Tevra Terminal/);

    await showSection(page, 'Advanced');
    await page.evaluate(() => {
      const held = window.__t.host.hold('settings_load');
      window.__t.host.unhold('settings_load');
      held[0].release();
    });
    await scrollback(page).waitFor();
    assert.equal(await scrollback(page).inputValue(), '10000');
    assert.deepEqual(page.errors, []);
  });

  it('shows "…" as the version until the host answers, then the version and the web view', async () => {
    const page = await dialogPage('?hold=app_info');
    await showSection(page, 'About');
    const version = page.locator('.about__version');
    assert.equal(await version.textContent(), '…');
    assert.deepEqual(await page.locator('.about__chip').allTextContents(), ['…', 'React', 'xterm.js', 'POSIX pty']);
    assert.equal(await page.locator('.about__logo').getAttribute('src'), '/logo.svg');
    await page.waitForFunction(() => document.querySelector('.about__logo').complete);
    assert.deepEqual(
      await page.locator('.about__logo').evaluate((img) => [img.naturalWidth > 0, img.width, img.height]),
      [true, 64, 64],
    );
    assert.equal(
      await page.locator('.about__description').textContent(),
      'Terminal manager: several shells in tabs, organized and named.',
    );

    await page.evaluate(() => window.__t.host.hold('app_info')[0].release());
    await page.locator('.about__version:text-is("Version 1.0.0")').waitFor();
    assert.deepEqual(await page.locator('.about__chip').allTextContents(), ['WebKitGTK 2', 'React', 'xterm.js', 'POSIX pty']);
    assert.deepEqual(await page.locator('.about__credits li').allTextContents(), [
      'Dracula — Zeno Rocha',
      'One Half — Son A. Pham',
      'Solarized — Ethan Schoonover',
      'Nord — Arctic Ice Studio',
    ]);
  });

  it('keeps "…" as the version when the host cannot tell it, and logs why', async () => {
    const page = await dialogPage();
    await page.evaluate(() => window.__t.host.fail('app_info', 'Command app_info not found'));
    await showSection(page, 'About');
    await page.waitForFunction(() => window.__t.host.logs.some((r) => r.message === 'app_info: Command app_info not found'));
    assert.equal(await page.textContent('.about__version'), '…');
    assert.equal(await page.textContent('.about__chip'), '…');
  });

  it("names this machine's folders and shows the opener's failure, cleared by each click", async () => {
    const page = await dialogPage();
    await showSection(page, 'Advanced');
    await page
      .locator('.settings__folders')
      .filter({ hasText: 'Settings are in /home/tester/.config/TevraTerminal and logs in /home/tester/.local/state/TevraTerminal/logs.' })
      .waitFor();
    const errorLine = page.locator('.settings__section [role=alert]');

    await page.getByRole('button', { name: 'Open settings folder' }).click();
    await page.waitForFunction(() => window.__t.host.openedFolders.join() === 'config');
    assert.equal(await errorLine.textContent(), '');

    const failure = 'configuração inválida: xdg-open: no method available for opening the folder';
    await page.evaluate((text) => window.__t.host.fail('open_app_folder', text), failure);
    await page.getByRole('button', { name: 'Open logs folder' }).click();
    await page.locator('.settings__section [role=alert]', { hasText: failure }).waitFor();
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('open_app_folder').at(-1).args.folder), 'logs');

    // The next click clears the line before the host has answered.
    await page.evaluate(() => window.__t.host.hold('open_app_folder'));
    await page.getByRole('button', { name: 'Open settings folder' }).click();
    await page.waitForFunction(() => window.__t.host.hold('open_app_folder').length === 1);
    assert.equal(await errorLine.textContent(), '');
    await page.evaluate(() => window.__t.host.hold('open_app_folder')[0].release());
    await page.locator('.settings__section [role=alert]', { hasText: failure }).waitFor();
    assert.deepEqual(page.errors, []);
  });
});
