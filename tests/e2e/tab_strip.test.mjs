// The top tab strip in the real app under openbox: with eight tabs and the last one
// active, a window made narrow through the window manager still shows the active tab
// whole inside the strip, in the tabs view and in the grid view (the strip shrinks under
// it; nothing but the window's size changes).
import { test } from 'node:test';
import { bashSettings, prepareSettings } from './app_files.mjs';
import { withApp } from './harness.mjs';
import { activeTab, focusedTerminal, tabCount } from './page.mjs';

const TABS = 8;
const WIDE = 1200;
const NARROW = 600; // the window's smallest width

/** The window's inner width is `width` and the active tab lies wholly inside the strip. */
const activeShownAt = (width) => `(() => {
  const strip = document.querySelector('.tab-bar__tabs').getBoundingClientRect();
  const tab = document.querySelector('.tab-bar__tabs .tab.is-active')?.getBoundingClientRect();
  return window.innerWidth === ${width} && !!tab && tab.width > 0 &&
    tab.left >= strip.left - 0.5 && tab.right <= strip.right + 0.5;
})()`;

test('with eight tabs and the last active, a 600 px wide window shows the active tab, in the tabs and the grid view', (t) =>
  withApp(
    t,
    async (app) => {
      const win = await focusedTerminal(app);
      for (let n = 2; n <= TABS; n++) {
        await win.key('ctrl+shift+t');
        await app.waitFor(`${tabCount(n)} && ${activeTab(n - 1)}`, `tab ${n}, active`);
      }
      const { height } = await win.geometry();
      const resize = (width) => win.tool('xdotool', ['windowsize', win.id, String(width), String(height)]);

      await resize(WIDE);
      await app.waitFor(activeShownAt(WIDE), `the active tab shown in a ${WIDE} px window`);
      await resize(NARROW);
      await app.waitFor(activeShownAt(NARROW), `the active tab shown in a ${NARROW} px window, tabs view`);

      await resize(WIDE);
      await app.waitFor(activeShownAt(WIDE), `the active tab shown again in a ${WIDE} px window`);
      await win.key('ctrl+shift+g');
      await app.waitFor(`document.querySelector('.terminal-area--grid') && document.querySelectorAll('.cell-header').length === ${TABS}`, 'the grid view');
      await resize(NARROW);
      await app.waitFor(activeShownAt(NARROW), `the active tab shown in a ${NARROW} px window, grid view`);
    },
    { prepare: prepareSettings(bashSettings()) },
  ));
