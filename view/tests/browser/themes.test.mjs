// Themes in Chromium with the fake host: picking a card recolours the chrome and an open
// terminal at once, in place; importing a file with two schemes reports both and selects
// the first; a refused import shows the host's text.
//
// Run from the repository root:  node --test view/tests/browser/
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { pixelAt, startBrowser } from './support.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

const CHROME_VARIABLES = [
  '--color-background',
  '--color-surface',
  '--color-surface-hover',
  '--color-border',
  '--color-text',
  '--color-text-muted',
  '--color-accent',
  '--color-tab-active',
  '--color-tab-inactive',
];

const chromeColors = (page) =>
  page.evaluate(
    (names) => names.map((name) => getComputedStyle(document.documentElement).getPropertyValue(name).trim()),
    CHROME_VARIABLES,
  );

function scheme(name, background) {
  return {
    name,
    background,
    foreground: '#e0e0e0',
    cursorColor: '#ffcc00',
    black: '#000000', red: '#cc0000', green: '#4e9a06', yellow: '#c4a000',
    blue: '#3465a4', purple: '#75507b', cyan: '#06989a', white: '#d3d7cf',
    brightBlack: '#555753', brightRed: '#ef2929', brightGreen: '#8ae234', brightYellow: '#fce94f',
    brightBlue: '#729fcf', brightPurple: '#ad7fa8', brightCyan: '#34e2e2', brightWhite: '#eeeeec',
  };
}

/** A page with its first terminal open and the settings dialog shown; resolves to the tab id. */
async function pageWithPicker(query = '') {
  const page = await browser.newPage(query);
  await page.waitForFunction(() => window.__t.host.callsOf('pty_spawn').length > 0);
  const tabId = await page.evaluate(() => window.__t.tabStore.getState().activeId);
  await page.waitForFunction((id) => window.__t.term(id) !== undefined, tabId);
  await page.evaluate(() => window.__t.uiStore.getState().openSettings());
  await page.click('.settings__nav-item:has-text("Appearance")');
  await page.waitForSelector('.theme-picker');
  return { page, tabId };
}

/** Waits until the middle of the tab's terminal (nothing is written there) is drawn in
 * color; fails naming the colour last seen. */
async function waitForTerminalBackground(page, tabId, color) {
  const box = await page.locator(`.terminal-view[data-tab-id="${tabId}"] .terminal-host`).boundingBox();
  const [x, y] = [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
  const end = Date.now() + 15000;
  let seen;
  while ((seen = await pixelAt(page, x, y)) !== color) {
    if (Date.now() > end) assert.fail(`the terminal is drawn in ${seen}, not ${color}`);
  }
}

describe('themes', () => {
  it('recolours the chrome and the open terminal in place as soon as a card is picked', async () => {
    // The save is held: the page changes before the host has answered.
    const { page, tabId } = await pageWithPicker('?hold=settings_save');
    await page.evaluate((id) => (window.__firstTerm = window.__t.term(id)), tabId);
    assert.deepEqual(await chromeColors(page), ['#111317', '#222429', '#2d2f33', '#393b3f', '#e6e6e6', '#97989a', '#5b8cff', '#16181d', '#111317']);

    await page.click('[data-theme-id="dracula"] [role=radio]');
    await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark' && getComputedStyle(document.documentElement).getPropertyValue('--color-tab-active').trim() === '#282a36');
    const colors = await chromeColors(page);
    assert.equal(colors[6], '#bd93f9', 'the accent Dracula gives');
    assert.equal(colors[4], '#f8f8f2');
    assert.equal(await page.getAttribute('[data-theme-id="dracula"] [role=radio]', 'aria-checked'), 'true');
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('settings_save').length), 1);

    await page.click('[data-theme-id="solarized-light"] [role=radio]');
    await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme), 'light');
    await page.evaluate(() => window.__t.uiStore.getState().closeSettings());
    await page.waitForSelector('.modal--settings', { state: 'detached' });
    // The same terminal, now drawn on Solarized Light's background.
    assert.equal(await page.evaluate((id) => window.__t.term(id) === window.__firstTerm, tabId), true);
    assert.equal(await page.evaluate((id) => window.__t.term(id).options.theme.background, tabId), '#fdf6e3');
    await waitForTerminalBackground(page, tabId, '#fdf6e3');
    assert.deepEqual(page.errors, []);
  });

  it('imports a file with two schemes, reports both names and selects the first', async () => {
    const { page, tabId } = await pageWithPicker();
    await page.evaluate((schemes) => {
      window.__t.host.files['/home/tester/two.json'] = { schemes };
      window.__t.host.dialogAnswers.push('/home/tester/two.json');
    }, [scheme('Deep Sea', '#0a1a3a'), scheme('Paper', '#f4f0e0')]);
    await page.click('.theme-picker__import .button');
    const status = page.locator('.theme-picker [role=status]');
    await status.filter({ hasText: 'imported' }).waitFor();
    assert.equal(await status.textContent(), '2 themes imported: Deep Sea, Paper');
    assert.equal(await status.getAttribute('class'), 'theme-picker__status theme-picker__status--success');
    assert.equal(await page.getAttribute('[data-theme-id="deep-sea"] [role=radio]', 'aria-checked'), 'true');
    assert.equal(await page.textContent('[data-theme-id="paper"] .theme-card__badge'), 'Imported');
    // Paper's background is light: it joins the Light group.
    assert.equal(await page.locator('[role=radiogroup][aria-label="Light"] [data-theme-id="paper"]').count(), 1);
    await page.waitForFunction(() => window.__t.host.settings.theme?.selected === 'deep-sea');
    assert.deepEqual(await page.evaluate(() => window.__t.host.settings.theme), { selected: 'deep-sea' });
    assert.equal((await chromeColors(page))[7], '#0a1a3a');
    assert.equal(await page.evaluate((id) => window.__t.term(id).options.theme.magenta, tabId), '#75507b');
    assert.deepEqual(page.errors, []);
  });

  for (const { what, prepare, error } of [
    { what: 'a file that is not there', prepare: () => {}, error: 'No such file or directory (os error 2)' },
    {
      what: 'a file that is too large',
      prepare: () => window.__t.host.fail('themes_read_file', 'configuração inválida: arquivo grande demais para ser um tema'),
      error: 'configuração inválida: arquivo grande demais para ser um tema',
    },
  ]) {
    it(`shows the host's refusal of ${what} in the status line`, async () => {
      const { page } = await pageWithPicker();
      await page.evaluate(prepare);
      await page.evaluate(() => window.__t.host.dialogAnswers.push('/home/tester/refused.json'));
      await page.click('.theme-picker__import .button');
      const status = page.locator('.theme-picker [role=status]');
      await status.filter({ hasText: 'Could not import' }).waitFor();
      assert.equal(await status.textContent(), `Could not import: ${error}`);
      assert.equal(await status.getAttribute('class'), 'theme-picker__status theme-picker__status--error');
      assert.equal(await page.isEnabled('.theme-picker__import .button'), true);
      assert.equal(await page.evaluate(() => window.__t.host.callsOf('themes_save').length), 0);
    });
  }
});
