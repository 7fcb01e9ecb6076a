// axe-core over the page in Chromium, in four themes: the main window with the top bar and
// with the side bar, the grid of four terminals, the settings dialog on each section, an
// open menu, the find bar and a confirm dialog. No serious or critical finding of the
// colour-contrast rule, and none of any other rule but those still listed as failing.
//
// Run from the repository root:  node --test view/tests/browser/
import { after, afterEach, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { startBrowser } from './support.mjs';

const AXE_SOURCE = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** Rules other than colour-contrast with serious or critical findings the page still has;
 * the work on names, roles and keyboard use removes each id as it fixes the rule. */
const RULES_STILL_FAILING = [];

/** Parts of the page kept out of the colour-contrast rule, each with its reason. */
const CONTRAST_EXCLUDED = {
  '.theme-card__preview': "draws a theme's terminal palette exactly as its terminals will, which the chrome does not recolour",
};

const THEMES = [
  ['tevra-dark', '#16181d'],
  ['tevra-light', '#fbfbfc'],
  ['nord', '#2e3440'],
  ['solarized-light', '#fdf6e3'],
];

const SECTIONS = ['general', 'appearance', 'layout', 'language', 'shells', 'keybindings', 'advanced', 'about'];

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

/** Each test's page, closed after it: a page keeps its terminals running. */
let open = null;
afterEach(async () => {
  await open?.close();
  open = null;
});

/** Where each rule of RULES_STILL_FAILING was seen, to tell when one no longer fails. */
const seen = new Map();

/** The serious and critical findings on the page as it stands, as "rule: target" texts. */
async function audit(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: AXE_SOURCE });
  const [contrast, others] = await page.evaluate(async (excluded) => {
    const serious = (results) =>
      results.violations
        .filter((rule) => rule.impact === 'serious' || rule.impact === 'critical')
        .flatMap((rule) => rule.nodes.map((node) => ({ rule: rule.id, target: node.target.join(' '), summary: node.failureSummary })));
    const contrast = await window.axe.run(
      { include: [document], exclude: excluded.map((selector) => [selector]) },
      { runOnly: { type: 'rule', values: ['color-contrast'] } },
    );
    const all = await window.axe.run(document, { rules: { 'color-contrast': { enabled: false } } });
    return [serious(contrast), serious(all)];
  }, Object.keys(CONTRAST_EXCLUDED));
  return { contrast, others };
}

function check({ contrast, others }, where) {
  assert.deepEqual(
    contrast.map(({ target, summary }) => `${target}: ${summary}`),
    [],
    `colour contrast in ${where}`,
  );
  for (const { rule } of others) if (RULES_STILL_FAILING.includes(rule)) seen.set(rule, where);
  assert.deepEqual(
    others.filter(({ rule }) => !RULES_STILL_FAILING.includes(rule)).map(({ rule, target }) => `${rule}: ${target}`),
    [],
    `rules other than colour contrast in ${where}`,
  );
}

/** A page in the theme with n tabs open, their terminals shown, the layout patch applied. */
async function pageIn(theme, n = 2, layout = {}) {
  const [id, background] = theme;
  const page = await browser.newPage('?icons');
  open = page;
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
  for (let count = 2; count <= n; count++) {
    await page.evaluate(() => window.__t.tabStore.getState().create());
    await page.waitForFunction((c) => window.__t.tabStore.getState().tabs.length === c, count);
  }
  // Saved as picking the theme saves it, so that later saves keep it.
  await page.evaluate((selected) => window.__t.settingsStore.getState().update((document) => ({ ...document, theme: { selected } })), id);
  await page.evaluate((patch) => window.__t.layout.update(patch), layout);
  await page.waitForFunction(
    ([count, bg]) =>
      window.__t.tabStore.getState().tabs.every((t) => t.sessionId) &&
      document.querySelectorAll('.xterm').length === count &&
      getComputedStyle(document.documentElement).getPropertyValue('--color-tab-active').trim() === bg,
    [n, background],
  );
  return page;
}

for (const theme of THEMES) {
  const [id] = theme;
  describe(`accessibility in ${id}`, () => {
    it('the main window with the top bar, then with the side bar', async () => {
      const page = await pageIn(theme);
      check(await audit(page), `${id}, top bar`);
      await page.evaluate(() => window.__t.layout.update({ tabPosition: 'left' }));
      await page.waitForSelector('.sidebar');
      check(await audit(page), `${id}, side bar`);
    });

    it('the grid of four terminals', async () => {
      const page = await pageIn(theme, 4, { viewMode: 'grid' });
      await page.waitForFunction(() => document.querySelectorAll('.terminal-view--cell').length === 4);
      check(await audit(page), `${id}, grid`);
    });

    it('the settings dialog on each section', async () => {
      const page = await pageIn(theme);
      await page.evaluate(() => window.__t.uiStore.getState().openSettings());
      const items = page.locator('.settings__nav-item');
      assert.equal(await items.count(), SECTIONS.length);
      for (const [at, section] of SECTIONS.entries()) {
        await items.nth(at).click();
        await page.waitForFunction(
          (s) => window.__t.uiStore.getState().settingsSection === s && document.querySelector('.settings__section') !== null,
          section,
        );
        await page.waitForSelector(`.settings__nav-item.is-active >> nth=0`);
        assert.equal(await items.nth(at).getAttribute('class'), 'settings__nav-item is-active');
        check(await audit(page), `${id}, settings ${section}`);
      }
    });

    it('an open menu with its first entry focused', async () => {
      const page = await pageIn(theme);
      await page.click('.tab:not(.is-active)', { button: 'right' });
      await page.waitForSelector('.context-menu .context-menu__item:focus');
      check(await audit(page), `${id}, tab menu`);
    });

    it('the find bar with a query', async () => {
      const page = await pageIn(theme);
      await page.click('.terminal-view.is-visible .terminal-host');
      await page.keyboard.press('Control+Shift+KeyF');
      await page.waitForSelector('.search-bar__input:focus');
      await page.keyboard.type('nothing here');
      await page.waitForFunction(() => document.querySelector('.search-bar__status')?.textContent !== '');
      check(await audit(page), `${id}, find bar`);
    });

    it('a confirm dialog', async () => {
      const page = await pageIn(theme);
      await page.evaluate(() => {
        void window.__t.uiStore
          .getState()
          .askConfirm({ title: 'Close terminal?', message: 'A program is still running.', confirmLabel: 'Close', cancelLabel: 'Cancel' });
      });
      await page.waitForSelector('.modal--confirm .button--danger:focus');
      check(await audit(page), `${id}, confirm dialog`);
    });
  });
}

describe('the rules still failing', () => {
  it('each still fails somewhere: one that no longer does leaves the list', () => {
    assert.deepEqual(
      RULES_STILL_FAILING.filter((rule) => !seen.has(rule)),
      [],
      'rules listed as still failing that no state showed',
    );
  });
});
