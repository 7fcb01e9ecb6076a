// The interface language from the user's environment, as desktop programs read it: LANG
// names a locale this machine has not generated (only C and C.UTF-8 are), and the page
// still follows it through the host.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withApp } from './harness.mjs';

// Everything that names a language is given; the rest of the test's own environment stays out.
const only = (vars) => ({ LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: undefined, ...vars });

for (const { lang, navigator, page, text } of [
  { lang: 'pt_PT.UTF-8', navigator: /^pt-pt$/i, page: 'pt-BR', text: 'Nova aba' },
  { lang: 'es_MX.UTF-8', navigator: /^es-mx$/i, page: 'es-ES', text: 'Nueva pestaña' },
]) {
  test(`with LANG=${lang} the page speaks ${page}`, (t) =>
    withApp(
      t,
      async (app) => {
        // The first tab opens once the settings are applied, language included.
        await app.waitFor(`document.querySelector('.terminal-view .xterm') !== null`, 'the first terminal');
        const seen = await app.execute(`return {
          language: navigator.language,
          languages: [...navigator.languages],
          lang: document.documentElement.lang,
          newTab: document.querySelector('.split-button').getAttribute('aria-label'),
        };`);
        assert.match(seen.language, navigator, JSON.stringify(seen));
        // The root's language and the new-tab button's name from the page's catalog.
        assert.deepEqual({ lang: seen.lang, newTab: seen.newTab }, { lang: page, newTab: text }, JSON.stringify(seen));
      },
      { env: only({ LANG: lang }) },
    ));
}
