// Reordering tabs by drag and drop in Chromium: the drop line on the item under the
// pointer (left edge in the bar, top edge in the vertical list), none on the dragged
// item itself, gone when the pointer leaves; a drop moves the dragged tab to the
// target's place and every terminal keeps its widget, session, output, scroll
// position and selection; foreign data and drags while renaming change nothing.
//
// Run from the repository root:  node --test view/tests/browser/
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, terminalText } from './support.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

const BAR = '.tab-bar .tab';
const SIDE = '.side-tabs .tab';

/** Three running tabs, each with its own output; resolves to their ids. */
async function threeTabs(page) {
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
  await page.click('.split-button__main');
  await page.click('.split-button__main');
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.filter((t) => t.sessionId).length === 3);
  const ids = await page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));
  await page.evaluate((ids) => {
    const { tabs } = window.__t.tabStore.getState();
    ids.forEach((id, n) => {
      const lines = Array.from({ length: 80 }, (_, line) => `tab ${n + 1} line ${line}`);
      window.__t.host.output(tabs.find((t) => t.id === id).sessionId, lines.join('\r\n'));
    });
  }, ids);
  await page.waitForFunction(
    (ids) => ids.every((id, n) => window.__t.term(id).buffer.active.getLine(79)?.translateToString(true) === `tab ${n + 1} line 79`),
    ids,
  );
  return ids;
}

const order = (page) => page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));

/** The drop line of an item: its ::after box, or null when it shows none. */
function dropLine(page, selector) {
  return page.evaluate((css) => {
    const item = document.querySelector(css);
    if (!item.classList.contains('is-drop-target')) return null;
    const line = getComputedStyle(item, '::after');
    // The line spans the item's padding box, inside its border.
    const full = (size, inner) => (size === '2px' ? size : Math.round(parseFloat(size)) === inner ? 'full' : size);
    return {
      left: line.left,
      top: line.top,
      width: full(line.width, item.clientWidth),
      height: full(line.height, item.clientHeight),
      color: line.backgroundColor,
    };
  }, selector);
}

async function pointAt(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

describe('drop line', () => {
  for (const { list, line } of [
    { list: BAR, line: { left: '0px', top: '0px', width: '2px', height: 'full' } },
    { list: SIDE, line: { left: '0px', top: '0px', width: 'full', height: '2px' } },
  ]) {
    it(`${list}: shown on the item under the pointer, not on the dragged one, gone on leaving`, async () => {
      const page = await browser.newPage('?sidebar');
      const ids = await threeTabs(page);
      const item = (n) => `${list}[data-tab-id="${ids[n]}"]`;
      const accent = await page.evaluate(() => {
        const probe = document.body.appendChild(document.createElement('i'));
        probe.style.color = getComputedStyle(document.documentElement).getPropertyValue('--color-accent') || '#7aa2f7';
        const color = getComputedStyle(probe).color;
        probe.remove();
        return color;
      });

      const from = await pointAt(page, item(0));
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(from.x + 4, from.y + 4, { steps: 2 });
      assert.equal(await dropLine(page, item(0)), null, 'no line on the dragged item');

      // Over the title and then the icon of the target: still one line.
      const title = await pointAt(page, `${item(2)} .tab__title`);
      await page.mouse.move(title.x, title.y, { steps: 5 });
      const icon = await pointAt(page, `${item(2)} .profile-icon`);
      await page.mouse.move(icon.x, icon.y, { steps: 3 });
      assert.deepEqual(await dropLine(page, item(2)), { ...line, color: accent });
      assert.equal(await dropLine(page, item(1)), null);

      await page.mouse.move(400, 300, { steps: 5 });
      assert.equal(await dropLine(page, item(2)), null, 'leaving removes the line');

      // Back onto the dragged item and dropped there: nothing moves.
      const back = await pointAt(page, item(0));
      await page.mouse.move(back.x, back.y, { steps: 5 });
      assert.equal(await dropLine(page, item(0)), null);
      await page.mouse.up();
      assert.deepEqual(await order(page), ids);
      assert.equal(await page.locator('.is-drop-target').count(), 0);
      assert.deepEqual(page.errors, []);
    });
  }
});

describe('drop', () => {
  it('the first of three dropped on the third gives second, third, first; every terminal is kept as it was', async () => {
    const page = await browser.newPage();
    const ids = await threeTabs(page);
    const before = await page.evaluate((ids) => {
      const { tabs } = window.__t.tabStore.getState();
      window.__before = ids.map((id) => window.__t.term(id));
      const first = window.__before[0];
      first.scrollLines(-20);
      first.select(0, 70, 12);
      return {
        sessions: ids.map((id) => tabs.find((t) => t.id === id).sessionId),
        viewport: first.buffer.active.viewportY,
        selection: first.getSelection(),
        spawns: window.__t.host.callsOf('pty_spawn').length,
      };
    }, ids);
    const texts = await Promise.all(ids.map((id) => terminalText(page, id)));

    await page.dragAndDrop(`${BAR}[data-tab-id="${ids[0]}"]`, `${BAR}[data-tab-id="${ids[2]}"]`);
    await page.waitForFunction((first) => window.__t.tabStore.getState().tabs.at(-1)?.id === first, ids[0]);

    assert.deepEqual(await order(page), [ids[1], ids[2], ids[0]]);
    assert.deepEqual(
      await page.evaluate((ids) => [...document.querySelectorAll('.tab-bar .tab')].map((t) => t.dataset.tabId), ids),
      [ids[1], ids[2], ids[0]],
    );
    const after = await page.evaluate((ids) => {
      const { tabs } = window.__t.tabStore.getState();
      const first = window.__t.term(ids[0]);
      return {
        same: ids.map((id, n) => window.__t.term(id) === window.__before[n]),
        sessions: ids.map((id) => tabs.find((t) => t.id === id).sessionId),
        viewport: first.buffer.active.viewportY,
        selection: first.getSelection(),
        spawns: window.__t.host.callsOf('pty_spawn').length,
        rows: ids.map((id) => document.querySelector(`.terminal-view[data-tab-id="${id}"] .xterm-screen`) !== null),
      };
    }, ids);
    assert.deepEqual(after, { ...before, same: [true, true, true], rows: [true, true, true] });
    assert.deepEqual(await Promise.all(ids.map((id) => terminalText(page, id))), texts);
    assert.ok(texts[0].includes('tab 1 line 79'));
    assert.deepEqual(page.errors, []);
  });

  it('the last of three dropped on the first gives third, first, second', async () => {
    const page = await browser.newPage('?sidebar');
    const ids = await threeTabs(page);
    await page.dragAndDrop(`${SIDE}[data-tab-id="${ids[2]}"]`, `${SIDE}[data-tab-id="${ids[0]}"]`);
    await page.waitForFunction((last) => window.__t.tabStore.getState().tabs[0]?.id === last, ids[2]);
    assert.deepEqual(await order(page), [ids[2], ids[0], ids[1]]);
  });
});

describe('what is not accepted', () => {
  it('text dragged in from elsewhere is refused and changes nothing', async () => {
    const page = await browser.newPage();
    const ids = await threeTabs(page);
    const seen = await page.evaluate((ids) => {
      const item = document.querySelector(`.tab-bar .tab[data-tab-id="${ids[2]}"]`);
      const transfer = new DataTransfer();
      transfer.setData('text/plain', ids[0]);
      const fire = (name) => {
        const event = new DragEvent(name, { bubbles: true, cancelable: true, dataTransfer: transfer });
        item.dispatchEvent(event);
        return event.defaultPrevented;
      };
      return { enter: fire('dragenter'), over: fire('dragover'), drop: fire('drop') };
    }, ids);
    assert.deepEqual(seen, { enter: false, over: false, drop: false });
    assert.deepEqual(await order(page), ids);
    assert.equal(await page.locator('.is-drop-target').count(), 0);
  });

  it('a tab whose name is being edited cannot be dragged', async () => {
    const page = await browser.newPage();
    const ids = await threeTabs(page);
    const tab = `${BAR}[data-tab-id="${ids[0]}"]`;
    await page.dblclick(tab);
    await page.waitForSelector(`${tab} .tab__rename`);
    assert.equal(await page.getAttribute(tab, 'draggable'), 'false');
    await page.dragAndDrop(tab, `${BAR}[data-tab-id="${ids[2]}"]`);
    assert.deepEqual(await order(page), ids);
    assert.equal(await page.getAttribute(`${BAR}[data-tab-id="${ids[1]}"]`, 'draggable'), 'true');
  });
});

describe('after a drop', () => {
  it('no tab looks hovered until the pointer moves, then the one under it does', async () => {
    const page = await browser.newPage();
    const ids = await threeTabs(page);
    const looks = () =>
      page.evaluate(() => {
        const hover = getComputedStyle(document.documentElement).getPropertyValue('--color-surface-hover').trim();
        const probe = document.body.appendChild(document.createElement('i'));
        probe.style.backgroundColor = hover;
        const hovered = getComputedStyle(probe).backgroundColor;
        probe.remove();
        return [...document.querySelectorAll('.tab-bar .tab:not(.is-active)')]
          .filter((tab) => getComputedStyle(tab).backgroundColor === hovered || getComputedStyle(tab.querySelector('.tab__close')).opacity === '1')
          .map((tab) => tab.dataset.tabId);
      });
    const from = await pointAt(page, `${BAR}[data-tab-id="${ids[0]}"]`);
    const to = await pointAt(page, `${BAR}[data-tab-id="${ids[2]}"]`);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + 8, from.y + 2, { steps: 3 });
    await page.mouse.move(to.x, to.y, { steps: 8 });
    await page.mouse.up();
    await page.waitForFunction((first) => window.__t.tabStore.getState().tabs.at(-1)?.id === first, ids[0]);
    assert.deepEqual(await looks(), [], 'no hover look where the drag began');

    // The tab now first in the bar is where the pointer goes next.
    const first = await pointAt(page, `${BAR}[data-tab-id="${ids[1]}"]`);
    await page.mouse.move(first.x, first.y, { steps: 3 });
    await page.waitForFunction(() => document.querySelector('.tab-bar .tab').matches(':hover'));
    const active = await page.evaluate(() => window.__t.tabStore.getState().activeId);
    assert.deepEqual(await looks(), active === ids[1] ? [] : [ids[1]]);
    assert.deepEqual(page.errors, []);
  });
});
