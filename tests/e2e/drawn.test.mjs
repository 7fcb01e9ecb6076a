// What the X server shows of the window, not the engine's own snapshot (which the other
// tests' screenshots are): the page must be drawn into the real window. A GL context made
// on the main window once switched GDK to drawing it with GL, and the window stayed an
// empty surface while every snapshot looked right.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withApp } from './harness.mjs';
import { until } from './poll.mjs';

/** Distinct colours in the window as the X server holds it. */
async function coloursOnScreen(win) {
  const counted = await win.tool('sh', ['-c', `import -window ${win.id} png:- | identify -format %k png:-`]);
  return Number(counted.trim());
}

test('the window as the X server shows it holds the drawn page', (t) =>
  withApp(t, async (app) => {
    await app.waitFor(`document.querySelector('.terminal-view .xterm') !== null`, 'the first terminal');
    const win = await app.window();
    // The tab bar's text, icons and the prompt give far more than a handful of colours;
    // an empty window has one.
    let colours = 0;
    await until(async () => (colours = await coloursOnScreen(win)) > 16, 'the page drawn into the window').catch(() => {});
    assert.ok(colours > 16, `the window shows ${colours} colour(s)`);
  }));
