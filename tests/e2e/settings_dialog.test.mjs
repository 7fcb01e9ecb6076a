// The settings dialog in the real app under real X input: opened with Ctrl+, it sets the
// font size (Appearance) and the side bar on the right (Layout), which the open terminal
// and the chrome take at once; switched to Spanish, every visible text of the dialog and
// the chrome is a text of the Spanish catalog; after a restart all three choices hold,
// and the settings file keeps them in their sections.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { catalogPatterns, loadCatalog } from './catalogs.mjs';
import { BASH, bashSettings, prepareSettings, savedSettings } from './app_files.mjs';
import { ARTIFACTS, withApps } from './harness.mjs';
import { until } from './poll.mjs';

const PROMPT = 'ready$ ';
const PROFILE_NAME = BASH.name;

// One bash profile with a prompt to look for; the DOM renderer lets the test read the
// terminal's font size from its rows.
const SETTINGS = bashSettings({ prompt: PROMPT, terminal: { renderer: 'dom' } });

// The page starts in English whatever the test's own environment says.
const ENGLISH = { LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: 'en_US.UTF-8' };

const saved = (dirs) => savedSettings(dirs) ?? {};

// The navigation buttons in their order: General, Appearance, Layout, Language, ….
const NAV = (n) => `.settings__nav-item:nth-of-type(${n})`;

const promptShown = `document.querySelector('.terminal-view .xterm-rows')?.textContent.includes(${JSON.stringify(PROMPT.trim())})`;
const rowsFontSize = `getComputedStyle(document.querySelector('.terminal-view .xterm-rows')).fontSize`;

/** Every visible text and accessible name in the dialog and the chrome, but the names of
 * tabs and the languages, which are never translated. */
const visibleTextsScript = `
  const roots = [...document.querySelectorAll('.modal--settings, .tab-bar, .title-bar, .sidebar')];
  const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const names = (el) => el.closest('.tab__title, [lang]:not(html)');
  const texts = new Set();
  for (const root of roots) {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.data.trim();
      if (text && shown(node.parentElement) && !names(node.parentElement)) texts.add(text);
    }
    for (const el of root.querySelectorAll('[title], [aria-label]')) {
      if (!shown(el) || names(el)) continue;
      for (const attribute of ['title', 'aria-label']) if (el.hasAttribute(attribute)) texts.add(el.getAttribute(attribute));
    }
  }
  return [...texts];`;

test('font size and tab position set in the dialog apply at once; in Spanish everything is Spanish; all hold after a restart', (t) =>
  withApps(t, async (start) => {
    const spanish = await loadCatalog('es-ES');
    const spanishTexts = catalogPatterns(spanish);
    const app = await start({ name: `${t.name}-first`, env: ENGLISH, prepare: prepareSettings(SETTINGS) });
    await app.waitFor(`document.querySelector('.tab-bar') && ${promptShown}`, 'the tab bar and the first prompt');
    assert.equal(await app.execute(`return ${rowsFontSize}`), '14px');
    // The terminal's own element, marked: it must be the same one after every change.
    await app.execute(`document.querySelector('.terminal-view .xterm').dataset.first = 'yes'`);
    const win = await app.window();
    await win.activate();

    await win.key('ctrl+comma');
    await app.waitFor(`document.querySelector('.modal--settings')`, 'the settings dialog');

    // Appearance: the size drop-down (the first, below the theme cards), focused by a
    // click on its label and moved four steps from 14 with the arrow key.
    await win.click(NAV(2));
    await app.waitFor(`document.querySelector('.settings__section select')`, 'the appearance fields');
    await app.execute(`const label = document.querySelector('.settings__section select').closest('.field').querySelector('label');
      label.dataset.probe = 'size';
      label.scrollIntoView({ block: 'center' });`);
    await win.click('[data-probe="size"]');
    await app.waitFor(`document.activeElement === document.querySelector('.settings__section select')`, 'the size field to have the focus');
    await win.key('Down', 'Down', 'Down', 'Down');
    await app.waitFor(`${rowsFontSize} === '18px'`, 'the terminal at 18 px');
    await until(() => saved(app.dirs).appearance?.fontSize === 18, 'the size to be saved');

    // Layout: the right side bar button.
    await win.click(NAV(3));
    await app.waitFor(`document.querySelector('.settings__section [data-value="right"]')`, 'the layout fields');
    await win.click('.settings__section [data-value="right"]');
    await app.waitFor(`document.querySelector('.workspace--right .sidebar--right')`, 'the side bar on the right');
    await until(() => saved(app.dirs).layout?.tabPosition === 'right', 'the position to be saved');
    await app.screenshot(path.join(ARTIFACTS, 'settings-layout.png'));

    // Closed with Escape, the terminal shows both changes, in the same terminal.
    await win.key('Escape');
    await app.waitFor(`!document.querySelector('.modal--settings')`, 'the dialog to close');
    await app.screenshot(path.join(ARTIFACTS, 'settings-applied.png'));
    const applied = await app.execute(`
      const area = document.querySelector('.terminal-area').getBoundingClientRect();
      const bar = document.querySelector('.sidebar').getBoundingClientRect();
      return { fontSize: ${rowsFontSize}, same: document.querySelector('.terminal-view .xterm').dataset.first === 'yes',
        barOnTheRight: bar.left >= area.right - 1 && bar.right === innerWidth, topBar: !!document.querySelector('.tab-bar') };`);
    assert.deepEqual(applied, { fontSize: '18px', same: true, barOnTheRight: true, topBar: false });

    // Language: Español; every text of the dialog and the chrome follows.
    await win.key('ctrl+comma');
    await app.waitFor(`document.querySelector('.modal--settings')`, 'the settings dialog again');
    await win.click(NAV(4));
    await app.waitFor(`document.querySelector('.settings__section label[lang="es-ES"]')`, 'the language choices');
    await win.click('.settings__section label[lang="es-ES"]');
    await app.waitFor(
      `document.documentElement.lang === 'es-ES' && document.querySelector('.settings__title').textContent === ${JSON.stringify(spanish.settings.nav.language)}`,
      'the page in Spanish',
    );
    await until(() => saved(app.dirs).language === 'es-ES', 'the language to be saved');
    const nav = await app.execute(`return [...document.querySelectorAll('.settings__nav-item')].map((b) => b.textContent)`);
    const n = spanish.settings.nav;
    assert.deepEqual(nav, [n.general, n.appearance, n.layout, n.language, n.shells, n.keybindings, n.advanced, n.about]);
    const chrome = await app.execute(`return {
      newTab: document.querySelector('.sidebar .split-button__main').getAttribute('aria-label'),
      settings: document.querySelector('.title-bar .toolbar-group .icon-button:not([aria-pressed])')?.getAttribute('aria-label'),
    }`);
    assert.equal(chrome.newTab, spanish.tabs.new);
    assert.equal(chrome.settings, spanish.tabs.settings);
    const texts = await app.execute(visibleTextsScript);
    // Names (the tab's, the product's), symbols, and tooltips of the form "label (shortcut)".
    const isSpanish = (text) => spanishTexts.some((pattern) => pattern.test(text));
    const notSpanish = texts.filter((text) => {
      if (!/\p{L}/u.test(text) || text === PROFILE_NAME || text === `${PROFILE_NAME} — Tevra Terminal`) return false;
      const tooltip = /^(.+) \([^()]+\)$/.exec(text);
      return !isSpanish(text) && !(tooltip && isSpanish(tooltip[1]));
    });
    assert.deepEqual(notSpanish, [], `texts that are not Spanish: ${JSON.stringify(notSpanish)}`);
    assert.ok(texts.includes(spanish.settings.language.label), JSON.stringify(texts));
    await app.screenshot(path.join(ARTIFACTS, 'settings-spanish.png'));

    const document = saved(app.dirs);
    assert.equal(document.appearance.fontSize, 18);
    assert.equal(document.layout.tabPosition, 'right');
    assert.equal(document.language, 'es-ES');
    await app.close();

    // The restart: the same configuration folder in a fresh app's folders.
    const second = await start({ name: `${t.name}-second`, env: ENGLISH, prepare: (dirs) => {
      fs.cpSync(app.dirs.config, dirs.config, { recursive: true });
    } });
    await second.waitFor(
      `document.documentElement.lang === 'es-ES'
        && document.querySelector('.workspace--right .sidebar--right')
        && ${promptShown} && ${rowsFontSize} === '18px'`,
      'Spanish, the right side bar and the 18 px terminal again',
    );
    assert.equal(
      await second.execute(`return document.querySelector('.sidebar .split-button__main').getAttribute('aria-label')`),
      spanish.tabs.new,
    );
    await second.screenshot(path.join(ARTIFACTS, 'settings-restarted.png'));
  }));
