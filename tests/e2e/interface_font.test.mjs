// The interface text in the real engine on Linux: the desktop's own font comes first, so the
// first frame does not wait for look-ups of the Windows faces, which are never installed here.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withApp } from './harness.mjs';

test('the interface text asks for the desktop font first on Linux', (t) =>
  withApp(t, async (app) => {
    await app.waitFor(`document.querySelector('.terminal-view .xterm') !== null`, 'the first terminal');
    const fonts = await app.execute(`return {
      desktop: document.documentElement.dataset.desktop,
      text: getComputedStyle(document.querySelector('.app')).fontFamily,
    }`);
    assert.equal(fonts.desktop, 'linux');
    assert.match(fonts.text, /^system-ui,/);
    assert.doesNotMatch(fonts.text, /Segoe/);
  }));
