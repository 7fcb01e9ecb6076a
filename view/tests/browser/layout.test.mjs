// The page's frame in Chromium: the side bar's resize handle by pointer and by keys on
// both sides, saving the width; the grid view's cells, their sizes sent to the shells
// only when they change, a double click on a cell header back to the tabs view; and no
// switch of view or tab position re-creating a terminal.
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

const WINDOW_WIDTH = 1000;

/** A page with n tabs and the layout patch saved through the layout accessors. */
async function pageWith(n, layout) {
  const page = await browser.newPage();
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 1);
  for (let count = 2; count <= n; count++) {
    await page.evaluate(() => window.__t.tabStore.getState().create());
    await page.waitForFunction((c) => window.__t.tabStore.getState().tabs.length === c, count);
  }
  await page.evaluate((patch) => window.__t.layout.update(patch), layout);
  await page.waitForFunction(
    (count) => window.__t.tabStore.getState().tabs.every((t) => t.sessionId) && document.querySelectorAll('.xterm').length === count,
    n,
  );
  return page;
}

const savedLayout = (page) => page.evaluate(() => window.__t.host.settings.layout ?? {});
const sidebarWidth = (page) => page.evaluate(() => document.querySelector('.sidebar').getBoundingClientRect().width);

describe('side bar resize handle', () => {
  // x: where the pointer goes, as a width from the window's edge on that side.
  const fromEdge = (side, width) => (side === 'left' ? width : WINDOW_WIDTH - width);

  for (const side of ['left', 'right']) {
    it(`on the ${side}: follows the pointer live, stops at both bounds, saves on release`, async () => {
      const page = await pageWith(1, { tabPosition: side });
      assert.equal(await sidebarWidth(page), 220);
      const handle = await page.locator('.sidebar__resize').boundingBox();
      await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
      await page.mouse.down();
      const steps = [
        [fromEdge(side, 300.4), 300],
        [fromEdge(side, 900), 480],
        [fromEdge(side, 5), 140],
        [fromEdge(side, 262.6), 263],
      ];
      for (const [x, width] of steps) {
        await page.mouse.move(x, 200);
        await page.waitForFunction((w) => document.querySelector('.sidebar').getBoundingClientRect().width === w, width);
        assert.equal(await page.getAttribute('.sidebar__resize', 'aria-valuenow'), String(width));
      }
      assert.equal((await savedLayout(page)).sidebarWidth, 220, 'nothing saved while dragging');
      await page.mouse.up();
      await page.waitForFunction(() => window.__t.host.settings.layout.sidebarWidth !== 220);
      assert.deepEqual(await savedLayout(page), { tabPosition: side, viewMode: 'tabs', gridColumns: 'auto', sidebarWidth: 263 });
      assert.equal(await sidebarWidth(page), 263);
      // The terminal area gives way to the side bar.
      const area = await page.locator('.terminal-area').boundingBox();
      assert.equal(area.width, WINDOW_WIDTH - 263);
      assert.equal(area.x, side === 'left' ? 263 : 0);
      assert.deepEqual(page.errors, []);
    });

    it(`on the ${side}: reached with Tab, the arrow keys widen and narrow by 10 px and save at once`, async () => {
      const page = await pageWith(2, { tabPosition: side, sidebarWidth: 465 });
      const handle = page.locator('.sidebar__resize');
      assert.equal(await handle.getAttribute('role'), 'separator');
      assert.equal(await handle.getAttribute('aria-label'), 'Resize sidebar');
      assert.equal(await handle.getAttribute('aria-orientation'), 'vertical');
      assert.deepEqual(
        [await handle.getAttribute('aria-valuemin'), await handle.getAttribute('aria-valuemax')],
        ['140', '480'],
      );
      await page.evaluate(() => document.activeElement?.blur());
      let reached = false;
      for (let i = 0; i < 20 && !reached; i++) {
        await page.keyboard.press('Tab');
        reached = await page.evaluate(() => document.activeElement?.classList.contains('sidebar__resize') ?? false);
      }
      assert.ok(reached, 'Tab reaches the handle');

      const [widen, narrow] = side === 'left' ? ['ArrowRight', 'ArrowLeft'] : ['ArrowLeft', 'ArrowRight'];
      for (const [key, width] of [[widen, 475], [widen, 480], [widen, 480], [narrow, 470], ['ArrowDown', 470]]) {
        await page.keyboard.press(key);
        await page.waitForFunction((w) => window.__t.host.settings.layout?.sidebarWidth === w, width);
        assert.equal(await sidebarWidth(page), width, `${key} gives ${width}`);
      }
      await page.evaluate(() => window.__t.layout.update({ sidebarWidth: 145 }));
      for (const [key, width] of [[narrow, 140], [narrow, 140], [widen, 150]]) {
        await page.keyboard.press(key);
        await page.waitForFunction((w) => window.__t.host.settings.layout?.sidebarWidth === w, width);
        assert.equal(await handle.getAttribute('aria-valuenow'), String(width));
      }
      // The keys never scrolled the page or reached the terminal.
      assert.equal(await page.evaluate(() => window.__t.host.callsOf('pty_write').length), 0);
      assert.deepEqual(page.errors, []);
    });
  }
});

describe('side bar tab list', () => {
  it('keeps the active tab in view as tabs open and as the active one changes', async () => {
    const page = await pageWith(20, { tabPosition: 'left' });
    const outOfView = (id) =>
      page.evaluate((tabId) => {
        const list = document.querySelector('.sidebar__tabs').getBoundingClientRect();
        const tab = document.querySelector(`.tab[data-tab-id="${tabId}"]`).getBoundingClientRect();
        return Math.max(0, list.top - tab.top) + Math.max(0, tab.bottom - list.bottom);
      }, id);
    assert.ok(await page.evaluate(() => {
      const list = document.querySelector('.sidebar__tabs');
      return list.scrollHeight > list.clientHeight + 100;
    }), 'twenty tabs overflow the list');
    const ids = await page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));
    assert.ok((await outOfView(ids[19])) < 1, 'the newest tab is in view');
    for (const index of [0, 12, 19]) {
      await page.evaluate((id) => window.__t.tabStore.getState().activate(id), ids[index]);
      await page.waitForFunction((id) => document.querySelector(`.tab[data-tab-id="${id}"]`).classList.contains('is-active'), ids[index]);
      assert.ok((await outOfView(ids[index])) < 1, `tab ${index + 1} in view`);
    }
    assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0, 'the page never scrolls');
  });
});

describe('grid view', () => {
  const cells = (page) =>
    page.evaluate(() => {
      const area = document.querySelector('.terminal-area').getBoundingClientRect();
      return [...document.querySelectorAll('.terminal-view')].map((pane) => {
        const r = pane.getBoundingClientRect();
        return {
          x: Math.round(r.left - area.left),
          y: Math.round(r.top - area.top),
          w: Math.round(r.width),
          h: Math.round(r.height),
          visible: getComputedStyle(pane).visibility === 'visible',
        };
      });
    });

  it('five tabs: three cells over two, each terminal refitted and its size sent only when it changed', async () => {
    const page = await pageWith(5, { viewMode: 'grid' });
    const area = await page.locator('.terminal-area').boundingBox();
    const [W, H] = [area.width, area.height];
    const third = (W - 1) / 3;
    const half = (H - 1) / 2;
    const expected = [
      { x: 0, y: 0, w: third + 1, h: half + 1 },
      { x: third, y: 0, w: third + 1, h: half + 1 },
      { x: 2 * third, y: 0, w: third + 1, h: half + 1 },
      { x: 0, y: half, w: (W - 1) / 2 + 1, h: half + 1 },
      { x: (W - 1) / 2, y: half, w: (W - 1) / 2 + 1, h: half + 1 },
    ];
    // Within a pixel: the engine lays out in fractions of a pixel.
    const got = await cells(page);
    assert.equal(got.length, 5);
    for (const [i, cell] of got.entries()) {
      assert.ok(cell.visible, `cell ${i + 1} shown`);
      for (const key of ['x', 'y', 'w', 'h']) {
        assert.ok(Math.abs(cell[key] - expected[i][key]) <= 1, `cell ${i + 1} ${key}: ${cell[key]}, expected ${expected[i][key]}`);
      }
    }

    // Every widget refits to its cell and its shell learns the new size (run in the page).
    const sizesAgree = () =>
      window.__t.tabStore.getState().tabs.every((tab) => {
        const term = window.__t.term(tab.id);
        const last = window.__t.host.callsOf('pty_resize').filter((c) => c.args.sessionId === tab.sessionId).at(-1);
        return last && last.args.cols === term.cols && last.args.rows === term.rows;
      });
    await page.waitForFunction(sizesAgree);
    const narrow = await page.evaluate(() => window.__t.tabStore.getState().tabs.map((tab) => window.__t.term(tab.id).cols));
    assert.ok(narrow[0] < narrow[3], `a third is narrower than a half: ${narrow}`);

    // Back to tabs view: every pane fills the area again, only the active one shows.
    await page.evaluate(() => window.__t.layout.setViewMode('tabs'));
    await page.waitForFunction(() => !document.querySelector('.terminal-area--grid'));
    await page.waitForFunction(sizesAgree);
    const full = await cells(page);
    assert.deepEqual(full.map((c) => c.visible), [false, false, false, false, true]);
    assert.ok(full.every((c) => c.x === 0 && c.y === 0 && c.w === Math.round(W) && c.h === Math.round(H)));

    // Each size sent differs from the one before it for that session, starting with the
    // spawn's (the tabs were opened one after the other, so spawned in tab order).
    const history = await page.evaluate(() => {
      const spawns = window.__t.host.callsOf('pty_spawn');
      return window.__t.tabStore.getState().tabs.map((tab, i) => [
        `${spawns[i].args.cols}x${spawns[i].args.rows}`,
        ...window.__t.host
          .callsOf('pty_resize')
          .filter((c) => c.args.sessionId === tab.sessionId)
          .map((c) => `${c.args.cols}x${c.args.rows}`),
      ]);
    });
    for (const sizes of history) {
      assert.ok(sizes.length >= 3, `sized for the cell and back: ${sizes}`);
      for (let i = 1; i < sizes.length; i++) assert.notEqual(sizes[i], sizes[i - 1], JSON.stringify(history));
    }
    assert.deepEqual(page.errors, []);
  });

  it('a double click on a cell header shows that terminal alone and saves the tabs view', async () => {
    const page = await pageWith(3, { viewMode: 'grid' });
    const ids = await page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));
    const header = `.terminal-view[data-tab-id="${ids[0]}"] .cell-header`;
    assert.equal(await page.getAttribute(header, 'title'), 'Click to focus; double-click to show only this terminal');
    await page.dblclick(header);
    await page.waitForFunction(() => window.__t.host.settings.layout?.viewMode === 'tabs');
    await page.waitForFunction(() => !document.querySelector('.cell-header'));
    assert.equal(await page.evaluate(() => window.__t.tabStore.getState().activeId), ids[0]);
    const shown = await page.evaluate(() =>
      [...document.querySelectorAll('.terminal-view.is-visible')].map((pane) => pane.dataset.tabId),
    );
    assert.deepEqual(shown, [ids[0]]);
    assert.deepEqual(page.errors, []);
  });

  it('a press in a cell activates its tab and outlines that cell above its neighbours', async () => {
    const page = await pageWith(4, { viewMode: 'grid' });
    const ids = await page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));
    await page.click(`.terminal-view[data-tab-id="${ids[1]}"] .terminal-host`);
    await page.waitForFunction((id) => window.__t.tabStore.getState().activeId === id, ids[1]);
    const look = await page.evaluate(() =>
      [...document.querySelectorAll('.terminal-view')].map((pane) => {
        const style = getComputedStyle(pane);
        return { focused: pane.classList.contains('is-focused'), border: style.borderTopColor, z: style.zIndex };
      }),
    );
    const accent = await page.evaluate(() => {
      const probe = document.createElement('div');
      probe.style.color = 'var(--color-accent)';
      document.body.append(probe);
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return colour;
    });
    assert.deepEqual(look.map((c) => c.focused), [false, true, false, false]);
    assert.equal(look[1].border, accent);
    assert.ok(look.every((c, i) => i === 1 || (c.border !== accent && (c.z === 'auto' ? 0 : Number(c.z)) < Number(look[1].z))), JSON.stringify(look));
  });
});

describe('one list of panes', () => {
  it('switching views and tab positions keeps every terminal, its session and its output', async () => {
    const page = await pageWith(3, {});
    const ids = await page.evaluate(() => window.__t.tabStore.getState().tabs.map((t) => t.id));
    await page.evaluate((list) => {
      window.__kept = list.map((id) => window.__t.term(id));
      for (const tab of window.__t.tabStore.getState().tabs) window.__t.host.output(tab.sessionId, `marker-${tab.id}\r\n`);
    }, ids);
    for (const patch of [
      { viewMode: 'grid' },
      { tabPosition: 'left' },
      { tabPosition: 'right' },
      { viewMode: 'tabs' },
      { tabPosition: 'top' },
    ]) {
      await page.evaluate((p) => window.__t.layout.update(p), patch);
      const [key, value] = Object.entries(patch)[0];
      await page.waitForFunction(
        ([k, v]) =>
          k === 'viewMode'
            ? (document.querySelector('.terminal-area--grid') !== null) === (v === 'grid')
            : v === 'top'
              ? document.querySelector('.tab-bar') !== null
              : document.querySelector(`.workspace--${v} .sidebar--${v}`) !== null,
        [key, value],
      );
      const same = await page.evaluate((list) => list.every((id, i) => window.__t.term(id) === window.__kept[i]), ids);
      assert.ok(same, `the same terminals after ${JSON.stringify(patch)}`);
    }
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('pty_spawn').length), 3);
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('pty_kill').length), 0);
    for (const id of ids) {
      const text = await page.evaluate((tabId) => {
        const buffer = window.__t.term(tabId).buffer.active;
        let out = '';
        for (let y = 0; y < buffer.length; y++) out += buffer.getLine(y).translateToString(true) + '\n';
        return out;
      }, id);
      assert.match(text, new RegExp(`marker-${id}`));
    }
    assert.deepEqual(page.errors, []);
  });
});

describe('find bar in the grid', () => {
  it('floats under the top-right cell header, not over it', async () => {
    const page = await pageWith(4, { viewMode: 'grid' });
    await page.waitForFunction(() => document.querySelectorAll('.cell-header').length === 4);
    await page.keyboard.press('Control+Shift+KeyF');
    await page.waitForSelector('.search-bar');
    const boxes = await page.evaluate(() => {
      const headers = [...document.querySelectorAll('.cell-header')].map((h) => h.getBoundingClientRect());
      // The top-right cell: in the first row, furthest right.
      const top = Math.min(...headers.map((h) => h.top));
      const topRight = headers.filter((h) => h.top - top < 1).sort((a, b) => b.right - a.right)[0];
      const bar = document.querySelector('.search-bar').getBoundingClientRect();
      return { header: { bottom: topRight.bottom, left: topRight.left, right: topRight.right }, bar: { top: bar.top, left: bar.left, right: bar.right } };
    });
    assert.ok(boxes.bar.right <= boxes.header.right && boxes.bar.right > boxes.header.left, `the bar ends over the top-right cell: ${JSON.stringify(boxes)}`);
    assert.ok(boxes.bar.top >= boxes.header.bottom, `the bar starts under the header: ${JSON.stringify(boxes)}`);
    assert.deepEqual(page.errors, []);
  });
});

describe('output in the grid', () => {
  it('parses and draws the focused cell\'s echo while the other cells flood, their floods handed over a slice at a time and complete', async () => {
    const page = await pageWith(4, { viewMode: 'grid' });
    const size = await page.evaluate(() => {
      const { tabStore, host, term } = window.__t;
      const { tabs, activeId } = tabStore.getState();
      const floods = tabs.filter((t) => t.id !== activeId);
      const written = Object.fromEntries(floods.map((t) => [t.id, 0]));
      for (const { id } of floods) {
        const widget = term(id);
        const write = widget.write.bind(widget);
        widget.write = (data, done) => {
          written[id] += data.length;
          write(data, done);
        };
      }
      const focused = term(activeId);
      const shows = (text) => {
        const buffer = focused.buffer.active;
        return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).includes(text);
      };
      const flood = (window.__flood = { written, atEcho: null, drawn: false });
      focused.onWriteParsed(() => {
        if (!flood.atEcho && shows('ECHO')) flood.atEcho = { ...written };
      });
      // Drawn: a frame after the echo was parsed that draws the row it is on.
      focused.onRender(({ start, end }) => {
        const row = focused.buffer.active.cursorY;
        if (flood.atEcho && start <= row && row <= end) flood.drawn = true;
      });
      // One task brings 2 MiB for each other cell, then the echo behind them.
      const chunk = ('y'.repeat(78) + '\r\n').repeat(840);
      for (const { sessionId } of floods) {
        for (let n = 0; n < 32; n++) host.output(sessionId, chunk);
        host.output(sessionId, 'END\r\n');
      }
      host.output(tabs.find((t) => t.id === activeId).sessionId, 'ECHO');
      return 32 * chunk.length + 'END\r\n'.length;
    });
    await page.waitForFunction(() => window.__flood.atEcho !== null && window.__flood.drawn);
    // When the echo was parsed, each flood had been given at most its first slice; the
    // rest waited in order (all at once, it was a MiB or more each).
    const atEcho = await page.evaluate(() => window.__flood.atEcho);
    for (const [id, count] of Object.entries(atEcho)) assert.ok(count <= 64 * 1024, `${id} had ${count} characters written when the echo was parsed`);
    // Nothing is lost: every flood is written whole and parsed to its end.
    await page.waitForFunction(
      (total) =>
        Object.entries(window.__flood.written).every(([id, count]) => {
          if (count !== total) return false;
          const buffer = window.__t.term(id).buffer.active;
          return buffer.getLine(buffer.baseY + buffer.cursorY - 1).translateToString(true) === 'END';
        }),
      size,
    );
    assert.deepEqual(page.errors, []);
  });
});
