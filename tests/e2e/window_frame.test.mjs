// The undecorated window's edges under real pointer input on openbox: dragging the
// bottom-right corner resizes the window through the window manager, and no further than
// the window's minimum size.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withApp } from './harness.mjs';
import { until } from './poll.mjs';

const MIN_WIDTH = 600;
const MIN_HEIGHT = 400;

/** Drags the window's bottom-right corner by (dx, dy) with the real pointer and resolves to
 * the size the window settles at, once it is (width, height) (or fails naming what it has). */
async function dragCorner(win, dx, dy, expected) {
  const start = await win.geometry();
  // Two pixels in from the corner: inside the resize band.
  const from = { x: start.x + start.width - 2, y: start.y + start.height - 2 };
  const to = { x: from.x + dx, y: from.y + dy };
  await win.tool('xdotool', ['mousemove', String(from.x), String(from.y)]);
  await win.mouseDown(1);
  try {
    // The window manager takes the pointer once the app has asked it to resize; only the
    // moves after that count, so the pointer moves again until the size has followed.
    let last = start;
    await until(async () => {
      await win.tool('xdotool', ['mousemove', String(to.x - 1), String(to.y - 1)]);
      await win.tool('xdotool', ['mousemove', String(to.x), String(to.y)]);
      last = await win.geometry();
      return last.width === expected.width && last.height === expected.height;
    }, `the window to be ${expected.width} x ${expected.height}`, 15000).catch((error) => {
      throw new Error(`${error.message}; it is ${last.width} x ${last.height}, was ${start.width} x ${start.height}`);
    });
  } finally {
    await win.mouseUp(1);
  }
  return start;
}

test('dragging the bottom-right corner makes the window larger', (t) =>
  withApp(t, async (app) => {
    const win = await app.window();
    await win.activate();
    const before = await win.geometry();
    const screen = (await win.tool('xdotool', ['getdisplaygeometry'])).trim().split(' ').map(Number);
    // Grow by what the screen has room for below and right of the window, at most 120 x 80.
    const dx = Math.min(120, screen[0] - (before.x + before.width) - 4);
    const dy = Math.min(80, screen[1] - (before.y + before.height) - 4);
    assert.ok(dx > 10 && dy > 10, `no room to grow: window ${JSON.stringify(before)}, screen ${screen}`);
    await dragCorner(win, dx, dy, { width: before.width + dx, height: before.height + dy });
    const after = await win.geometry();
    // The top-left corner stays where it was; the page fills the new size.
    assert.deepEqual({ x: after.x, y: after.y }, { x: before.x, y: before.y });
    await app.waitFor(`innerWidth * devicePixelRatio === ${after.width} && innerHeight * devicePixelRatio === ${after.height}`,
      'the page to fill the larger window');
  }));

test('dragging the corner inwards stops at the minimum size', (t) =>
  withApp(t, async (app) => {
    const win = await app.window();
    await win.activate();
    const before = await win.geometry();
    assert.ok(before.width > MIN_WIDTH + 50 && before.height > MIN_HEIGHT + 50, JSON.stringify(before));
    // Far past the minimum, towards the window's top-left corner.
    await dragCorner(win, MIN_WIDTH - before.width - 150, MIN_HEIGHT - before.height - 120, {
      width: MIN_WIDTH,
      height: MIN_HEIGHT,
    });
  }));
