// Terminal panes in Chromium: typing ahead of the spawn answer, the exit notice
// and Enter to restart, Ctrl+C with and without a selection, the multi-line
// paste question, and zoom bounds. The real transport, tab bar and xterm.js run
// in the page; an in-page fake host stands in for the native side.
//
// Run from the repository root:  node --test view/tests/browser/
// (the test builds its own page with Vite and serves it; needs /usr/bin/chromium)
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

/** The tab opened at start; resolves to its id once its pane asked to spawn. */
async function firstTab(page) {
  await page.waitForFunction(() => window.__t.host.callsOf('pty_spawn').length > 0);
  return page.evaluate(() => window.__t.tabStore.getState().activeId);
}

/** Waits until the tab is running; resolves to its session id. */
async function runningSession(page, tabId) {
  await page.waitForFunction((id) => window.__t.tabStore.getState().tabs.find((t) => t.id === id)?.sessionId, tabId);
  return page.evaluate((id) => window.__t.tabStore.getState().tabs.find((t) => t.id === id).sessionId, tabId);
}

function written(page, sessionId) {
  return page.evaluate((id) => window.__t.host.sessions.get(id)?.written ?? null, sessionId);
}

async function focusTerminal(page, tabId) {
  await page.click(`.terminal-view[data-tab-id="${tabId}"] .terminal-host`);
}

/** Writes 50 lines in each of 30 frames and counts, frame by frame, the changes to the
 * element: 'rows' counts rows drawn (children replaced in its rows), 'attributes' any change
 * of its attributes. Every frame's drawing lands between two of the counting callbacks, and
 * each writes the next lines, so the output scrolls in every frame measured. */
function changesPerFrameWhileScrolling(page, sessionId, selector, watch) {
  return page.evaluate(
    ({ selector, id, watch }) =>
      new Promise((done) => {
        const target = document.querySelector(selector);
        let changes = 0;
        new MutationObserver((records) => {
          for (const r of records) if (watch === 'attributes' || r.target.parentElement === target) changes++;
        }).observe(target, watch === 'attributes' ? { attributes: true } : { subtree: true, childList: true });
        const counts = [];
        let line = 0;
        const frame = () => {
          counts.push(changes);
          changes = 0;
          if (counts.length > 30) {
            done(counts);
            return;
          }
          let text = '';
          for (let i = 0; i < 50; i++) text += `line ${line++}\r\n`;
          window.__t.host.output(id, text);
          requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }),
    { selector, id: sessionId, watch },
  );
}

describe('terminal pane', () => {
  it('sends keys typed before the spawn answers, in order, once the session exists', async () => {
    const page = await browser.newPage('?hold=pty_spawn');
    const tabId = await firstTab(page);
    await focusTerminal(page, tabId);
    await page.keyboard.type('echo hi');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('pty_write').length), 0);
    await page.evaluate(() => window.__t.host.hold('pty_spawn').shift().release());
    const sessionId = await runningSession(page, tabId);
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.join('') === 'echo hi\r', sessionId);
    assert.deepEqual((await written(page, sessionId)).join(''), 'echo hi\r');
    // Typed after the session exists: still behind the queued keys.
    await page.keyboard.type('ls');
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.join('').endsWith('ls'), sessionId);
    assert.equal((await written(page, sessionId)).join(''), 'echo hi\rls');
    assert.deepEqual(page.errors, []);
  });

  it('shows the exit dimmed and restarts only on Enter', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    await page.evaluate((id) => window.__t.host.output(id, 'prompt$ '), sessionId);
    await page.evaluate((id) => window.__t.host.exit(id, 0), sessionId);
    await page.waitForFunction((id) => window.__t.tabStore.getState().tabs[0].status === 'exited', tabId);
    const notice = 'Process exited (code 0). Press Enter to restart.';
    await page.waitForFunction(
      ([id, text]) => {
        const buffer = window.__t.term(id).buffer.active;
        for (let y = 0; y < buffer.length; y++) if (buffer.getLine(y).translateToString(true) === text) return true;
        return false;
      },
      [tabId, notice],
    );
    assert.match(await terminalText(page, tabId), /prompt\$\s*\nProcess exited \(code 0\)\. Press Enter to restart\.$/);
    const dim = await page.evaluate((id) => {
      const buffer = window.__t.term(id).buffer.active;
      for (let y = 0; y < buffer.length; y++) {
        const line = buffer.getLine(y);
        if (line.translateToString(true).startsWith('Process exited')) return line.getCell(0).isDim() !== 0;
      }
      return null;
    }, tabId);
    assert.equal(dim, true);

    await focusTerminal(page, tabId);
    await page.keyboard.type('xy');
    await page.keyboard.press('Space');
    const state = await page.evaluate(() => ({
      spawns: window.__t.host.callsOf('pty_spawn').length,
      writes: window.__t.host.callsOf('pty_write').length,
      generation: window.__t.tabStore.getState().tabs[0].generation,
    }));
    assert.deepEqual(state, { spawns: 1, writes: 0, generation: 0 });

    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.__t.host.callsOf('pty_spawn').length === 2);
    const restarted = await page.evaluate(() => ({
      tab: window.__t.tabStore.getState().tabs[0],
      spawn: window.__t.host.callsOf('pty_spawn')[1].args,
    }));
    assert.equal(restarted.tab.generation, 1);
    assert.equal(restarted.spawn.profileId, 'sh');
    const next = await runningSession(page, tabId);
    assert.notEqual(next, sessionId);
    assert.doesNotMatch(await terminalText(page, tabId), /Process exited/);
  });

  it('copies a selection with Ctrl+C and sends nothing; without one the shell gets the interrupt', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    await page.evaluate((id) => window.__t.host.output(id, 'copy me'), sessionId);
    await page.waitForFunction((id) => window.__t.term(id).buffer.active.getLine(0).translateToString(true) === 'copy me', tabId);
    await focusTerminal(page, tabId);
    await page.evaluate((id) => window.__t.term(id).select(0, 0, 7), tabId);

    await page.keyboard.press('Control+c');
    await page.waitForFunction((id) => !window.__t.term(id).hasSelection(), tabId);
    assert.equal(await page.evaluate(() => window.__t.host.selections.clipboard), 'copy me');
    assert.deepEqual(await written(page, sessionId), []);

    await page.keyboard.press('Control+c');
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length > 0, sessionId);
    assert.deepEqual(await written(page, sessionId), ['\x03']);
  });

  it('asks before a multi-line paste and not for one line with a trailing break', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    const paste = (text) =>
      page.evaluate(
        ([id, value]) => {
          const data = new DataTransfer();
          data.setData('text/plain', value);
          window.__t.term(id).textarea.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        },
        [tabId, text],
      );

    await paste('ls -la\n');
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length === 1, sessionId);
    assert.deepEqual(await written(page, sessionId), ['ls -la\r']);
    assert.equal(await page.evaluate(() => window.__t.uiStore.getState().confirm), null);

    await paste('rm a\nrm b');
    await page.waitForFunction(() => window.__t.uiStore.getState().confirm !== null);
    const question = await page.evaluate(() => {
      const { title, message, confirmLabel, cancelLabel } = window.__t.uiStore.getState().confirm;
      return { title, message, confirmLabel, cancelLabel };
    });
    assert.deepEqual(question, {
      title: 'Paste multiple lines?',
      message: 'The text has 2 lines and may run commands when pasted:\n\nrm a\nrm b',
      confirmLabel: 'Paste',
      cancelLabel: 'Cancel',
    });
    await page.click('.modal--confirm .button:not(.button--danger)');
    await paste('echo 1\necho 2\n');
    await page.waitForFunction(() => window.__t.uiStore.getState().confirm !== null);
    await page.click('.modal--confirm .button--danger');
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length === 2, sessionId);
    assert.deepEqual(await written(page, sessionId), ['ls -la\r', 'echo 1\recho 2\r']);
  });

  it('zooms with Ctrl+wheel within its bounds', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    await runningSession(page, tabId);
    const fontSize = () => page.evaluate((id) => window.__t.term(id).options.fontSize, tabId);
    const box = await page.locator(`.terminal-view[data-tab-id="${tabId}"]`).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.down('Control');
    for (let i = 0; i < 25; i++) await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => window.__t.zoomSteps() === 20);
    assert.equal(await fontSize(), 34);

    for (let i = 0; i < 20; i++) await page.mouse.wheel(0, 100);
    await page.waitForFunction(() => window.__t.zoomSteps() === 0);
    await page.evaluate(() => window.__t.applySettings({ appearance: { fontSize: 8 } }));
    assert.equal(await fontSize(), 8);
    for (let i = 0; i < 7; i++) await page.mouse.wheel(0, 100);
    await page.waitForFunction(() => window.__t.zoomSteps() === -6);
    await page.keyboard.up('Control');
    assert.equal(await fontSize(), 6);
  });

  it('kills a session whose spawn answers after its tab was closed, and shows nothing', async () => {
    const page = await browser.newPage('?hold=pty_spawn');
    const tabId = await firstTab(page);
    await page.click('.tab__close');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 0);
    await page.evaluate(() => window.__t.host.hold('pty_spawn').shift().release());
    await page.waitForFunction(() => window.__t.host.callsOf('pty_kill').length === 1);
    const result = await page.evaluate((id) => ({
      killed: window.__t.host.callsOf('pty_kill')[0].args.sessionId,
      spawned: [...window.__t.host.sessions.keys()],
      terminal: window.__t.term(id) ?? null,
      panes: document.querySelectorAll('.terminal-view').length,
    }), tabId);
    assert.equal(result.terminal, null);
    assert.equal(result.panes, 0);
    assert.equal(typeof result.killed, 'string');
    assert.deepEqual(page.errors, []);
  });

  it('paces a flood of output so the widget discards nothing', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    // 64 MiB at once, beyond what the widget holds pending, then a marker.
    const held = await page.evaluate((id) => {
      const host = window.__t.host;
      const chunk = 'y\r\n'.repeat(1 << 18) + 'y'.repeat(1 << 18);
      for (let i = 0; i < 64; i++) host.output(id, chunk);
      host.output(id, '\r\nEND-OF-FLOOD');
      const channel = host.sessions.get(id).channel;
      const acked = Math.max(0, ...host.acks.filter(([c]) => c === channel).map(([, seq]) => seq));
      return { acked, sent: host.sessions.get(id).seq };
    }, sessionId);
    assert.ok(held.acked < held.sent, `deliveries are held back while the widget catches up (${JSON.stringify(held)})`);
    await page.waitForFunction(
      (id) => {
        const buffer = window.__t.term(id).buffer.active;
        return buffer.getLine(buffer.baseY + buffer.cursorY)?.translateToString(true) === 'END-OF-FLOOD';
      },
      tabId,
      { timeout: 120000 },
    );
    await page.waitForFunction(
      (id) => {
        const host = window.__t.host;
        const s = host.sessions.get(id);
        return Math.max(0, ...host.acks.filter(([c]) => c === s.channel).map(([, seq]) => seq)) === s.seq;
      },
      sessionId,
    );
    assert.deepEqual(page.errors, []);
  });

  it('draws each row at most once a frame while output scrolls, and still draws a selection', async () => {
    // The widget redraws the selection at every frame while output scrolls; with nothing
    // selected that must not draw every row a second time.
    const page = await browser.newPage('?dom');
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    const pane = `.terminal-view[data-tab-id="${tabId}"]`;
    const perFrame = await changesPerFrameWhileScrolling(page, sessionId, `${pane} .xterm-rows`, 'rows');
    const rows = await page.evaluate((selector) => document.querySelector(`${selector} .xterm-rows`).children.length, pane);
    const total = perFrame.reduce((a, b) => a + b, 0);
    assert.ok(total >= 3 * rows, `the scrolling output was drawn (${perFrame})`);
    assert.ok(Math.max(...perFrame) <= rows, `no frame drew a row twice (${rows} rows: ${perFrame})`);

    await page.evaluate((id) => window.__t.term(id).selectAll(), tabId);
    await page.waitForFunction((selector) => document.querySelector(`${selector} .xterm-selection div`) !== null, pane);
    await page.evaluate((id) => window.__t.term(id).clearSelection(), tabId);
    await page.waitForFunction((selector) => document.querySelector(`${selector} .xterm-selection div`) === null, pane);
    assert.deepEqual(page.errors, []);
  });

  it('moves the scroll bar once a frame while output scrolls, and it still follows the output and the wheel', async () => {
    const page = await browser.newPage('?dom');
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    const pane = `.terminal-view[data-tab-id="${tabId}"]`;
    const slider = `${pane} .xterm-scrollable-element .scrollbar.vertical .slider`;
    const perFrame = await changesPerFrameWhileScrolling(page, sessionId, slider, 'attributes');
    // 50 lines a frame: the bar grows and moves at each of them unless it waits for the frame.
    assert.ok(perFrame.reduce((a, b) => a + b, 0) > 10, `the scroll bar moved (${perFrame})`);
    assert.ok(Math.max(...perFrame) <= 4, `at most one move of the scroll bar a frame (${perFrame})`);

    // Once the output stops, the bar sits at the bottom, and the wheel still scrolls back.
    await page.waitForFunction((selector) => {
      const s = document.querySelector(selector);
      return Math.abs(s.parentElement.clientHeight - (s.offsetTop + s.offsetHeight)) <= 1;
    }, slider);
    const view = () => page.evaluate((id) => { const b = window.__t.term(id).buffer.active; return [b.viewportY, b.baseY]; }, tabId);
    const [top, base] = await view();
    assert.ok(base > 1000 && top === base, `at the bottom (${top} of ${base})`);
    const atBottom = await page.evaluate((selector) => document.querySelector(selector).offsetTop, slider);
    const box = await page.locator(`${pane} .terminal-host`).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    for (let i = 0; i < 5; i++) await page.mouse.wheel(0, -600);
    await page.waitForFunction((id) => { const b = window.__t.term(id).buffer.active; return b.baseY - b.viewportY >= 10; }, tabId);
    await page.waitForFunction(
      ({ selector, bottom }) => document.querySelector(selector).offsetTop < bottom - 2,
      { selector: slider, bottom: atBottom },
    );
    assert.deepEqual(page.errors, []);
  });

  it('right click copies a selection and clears it, else pastes the clipboard', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    await page.evaluate((id) => window.__t.host.output(id, 'right here'), sessionId);
    await page.waitForFunction((id) => window.__t.term(id).buffer.active.getLine(0).translateToString(true) === 'right here', tabId);
    await page.evaluate((id) => window.__t.term(id).select(6, 0, 4), tabId);
    const host = `.terminal-view[data-tab-id="${tabId}"] .terminal-host`;
    await page.click(host, { button: 'right' });
    await page.waitForFunction((id) => !window.__t.term(id).hasSelection(), tabId);
    assert.equal(await page.evaluate(() => window.__t.host.selections.clipboard), 'here');
    assert.deepEqual(await written(page, sessionId), []);
    await page.click(host, { button: 'right' });
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length > 0, sessionId);
    assert.deepEqual(await written(page, sessionId), ['here']);
  });

  it('sends the new size once the pane settles, and only when it changed', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    const size = () => page.evaluate((id) => { const t = window.__t.term(id); return [t.cols, t.rows]; }, tabId);
    const spawned = await page.evaluate(() => window.__t.host.callsOf('pty_spawn')[0].args);
    assert.deepEqual([spawned.cols, spawned.rows], await size());
    await page.setViewportSize({ width: 700, height: 500 });
    await page.waitForFunction(() => window.__t.host.callsOf('pty_resize').length === 1);
    const resize = await page.evaluate(() => window.__t.host.callsOf('pty_resize')[0].args);
    assert.deepEqual(resize, { sessionId, cols: (await size())[0], rows: (await size())[1] });
    assert.ok(resize.cols < spawned.cols && resize.rows < spawned.rows);
    // A change of the element that keeps the same columns and rows sends nothing.
    await page.setViewportSize({ width: 701, height: 501 });
    await page.evaluate((id) => window.__t.fit(id), tabId);
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('pty_resize').length), 1);
    await page.setViewportSize({ width: 1000, height: 640 });
    await page.waitForFunction(() => window.__t.host.callsOf('pty_resize').length === 2);
    const back = await page.evaluate(() => window.__t.host.callsOf('pty_resize')[1].args);
    assert.deepEqual([back.cols, back.rows], [spawned.cols, spawned.rows]);
  });

  it('opens an address on Ctrl+click only', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    await page.evaluate((id) => window.__t.host.output(id, 'see https://example.com/docs now'), sessionId);
    await page.waitForFunction((id) => window.__t.term(id).buffer.active.getLine(0).translateToString(true).includes('now'), tabId);
    // The middle of the address's first row cell 10 (0-based), from the widget's own measurements.
    const point = await page.evaluate((id) => {
      const term = window.__t.term(id);
      const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
      const cellWidth = screen.width / term.cols;
      const cellHeight = screen.height / term.rows;
      return { x: screen.left + cellWidth * 10.5, y: screen.top + cellHeight * 0.5 };
    }, tabId);
    await page.mouse.move(point.x, point.y);
    await page.mouse.move(point.x + 2, point.y);
    await page.mouse.click(point.x + 2, point.y);
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('opener:open_url').length), 0);
    await page.keyboard.down('Control');
    await page.mouse.move(point.x + 4, point.y);
    await page.mouse.click(point.x + 4, point.y);
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.__t.host.openedUrls.length > 0);
    assert.deepEqual(await page.evaluate(() => window.__t.host.openedUrls), ['https://example.com/docs']);
  });

  it('opens a link a program wrote (OSC 8) on Ctrl+click for http, https and mailto only; refuses and logs the rest; never asks', async () => {
    const page = await browser.newPage();
    const dialogs = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    const links = [
      { address: 'https://example.com/a?b=1', opens: true },
      { address: 'http://example.org/', opens: true },
      { address: 'mailto:someone@example.org', opens: true },
      { address: 'javascript:alert(1)', opens: false },
      { address: 'file:///etc/passwd', opens: false },
    ];
    // One link a row, its text unlike its address.
    const text = links.map((l, i) => `\x1b]8;;${l.address}\x1b\\link ${i}\x1b]8;;\x1b\\`).join('\r\n');
    await page.evaluate(({ id, text }) => window.__t.host.output(id, text), { id: sessionId, text });
    await page.waitForFunction((id) => window.__t.term(id).buffer.active.getLine(4).translateToString(true) === 'link 4', tabId);
    const cellPoint = (row) =>
      page.evaluate(
        ({ id, row }) => {
          const term = window.__t.term(id);
          const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
          return { x: screen.left + (screen.width / term.cols) * 2.5, y: screen.top + (screen.height / term.rows) * (row + 0.5) };
        },
        { id: tabId, row },
      );
    const host = `.terminal-view[data-tab-id="${tabId}"] .terminal-host`;
    for (const [row, link] of links.entries()) {
      const point = await cellPoint(row);
      await page.mouse.move(point.x, point.y);
      await page.mouse.move(point.x + 2, point.y);
      // The pointer over the link shows its address.
      await page.waitForFunction(({ host, address }) => document.querySelector(host).title === address, { host, address: link.address });
      await page.mouse.click(point.x + 2, point.y);
      await page.keyboard.down('Control');
      await page.mouse.click(point.x + 3, point.y);
      await page.keyboard.up('Control');
      if (link.opens) {
        await page.waitForFunction((address) => window.__t.host.openedUrls.includes(address), link.address);
      } else {
        await page.waitForFunction(
          (address) => window.__t.host.logs.some((l) => l.message.includes(`only http, https and mailto addresses open: ${address}`)),
          link.address,
        );
      }
    }
    assert.deepEqual(await page.evaluate(() => window.__t.host.openedUrls), links.filter((l) => l.opens).map((l) => l.address));
    assert.deepEqual(dialogs, []);
    // Leaving the links takes the address away.
    await page.mouse.move(5, 5);
    await page.waitForFunction((host) => !document.querySelector(host).hasAttribute('title'), host);
  });

  it('refits every terminal, hidden ones included, when the font size changes', async () => {
    const page = await browser.newPage();
    const first = await firstTab(page);
    await runningSession(page, first);
    await page.click('.split-button__main');
    await page.waitForFunction(() => window.__t.tabStore.getState().tabs.length === 2);
    const second = await page.evaluate(() => window.__t.tabStore.getState().activeId);
    const secondSession = await runningSession(page, second);
    const firstSession = await runningSession(page, first);
    await page.evaluate(() => window.__t.applySettings({ appearance: { fontSize: 20 } }));
    await page.waitForFunction(() => window.__t.host.callsOf('pty_resize').length === 2);
    const resized = await page.evaluate(() => window.__t.host.callsOf('pty_resize').map((c) => c.args.sessionId).sort());
    assert.deepEqual(resized, [firstSession, secondSession].sort());
    const hidden = await page.evaluate((id) => {
      const t = window.__t.term(id);
      return { fontSize: t.options.fontSize, size: [t.cols, t.rows] };
    }, first);
    const sent = await page.evaluate((sid) => window.__t.host.callsOf('pty_resize').find((c) => c.args.sessionId === sid).args, firstSession);
    assert.equal(hidden.fontSize, 20);
    assert.deepEqual(hidden.size, [sent.cols, sent.rows]);
  });

  for (const { name, setup, notice, sgr } of [
    {
      name: 'a failed spawn shows the host error in red',
      setup: (host) => host.fail('pty_spawn', 'perfil de shell não encontrado: sh'),
      notice: 'Could not start the shell: perfil de shell não encontrado: sh',
      sgr: 'red',
    },
    {
      name: 'an exit without code that comes before the spawn answer shows the plain notice dimmed',
      setup: (host) =>
        host.override('pty_spawn', (_args, call) => {
          const id = host.builtIn(call);
          host.exit(id, null);
          return id;
        }),
      notice: 'Process exited. Press Enter to restart.',
      sgr: 'dim',
    },
  ]) {
    it(`${name}; the tab is exited without code and Enter starts it again in the same place`, async () => {
      const page = await browser.newPage('?hold=pty_spawn');
      const tabId = await firstTab(page);
      await page.evaluate(`(${setup})(window.__t.host)`);
      await page.evaluate(() => window.__t.host.hold('pty_spawn').shift().release());
      await page.waitForFunction((id) => window.__t.tabStore.getState().tabs.find((t) => t.id === id).status === 'exited', tabId);
      const found = await page.waitForFunction(
        ([id, text]) => {
          const buffer = window.__t.term(id).buffer.active;
          for (let y = 0; y < buffer.length; y++) {
            const line = buffer.getLine(y);
            if (line.translateToString(true) !== text) continue;
            const cell = line.getCell(0);
            return { dim: cell.isDim() !== 0, red: cell.isFgPalette() && cell.getFgColor() === 1 };
          }
          return false;
        },
        [tabId, notice],
      );
      const style = await found.jsonValue();
      assert.deepEqual(style, { dim: sgr === 'dim', red: sgr === 'red' });
      const tab = await page.evaluate((id) => window.__t.tabStore.getState().tabs.find((t) => t.id === id), tabId);
      assert.deepEqual([tab.exitCode, tab.sessionId], [null, null]);

      await page.evaluate(() => {
        window.__t.host.unhold('pty_spawn');
        window.__t.host.override('pty_spawn', (_args, call) => window.__t.host.builtIn(call));
      });
      await focusTerminal(page, tabId);
      await page.keyboard.press('Enter');
      await runningSession(page, tabId);
      const [first, second] = await page.evaluate(() => window.__t.host.callsOf('pty_spawn').map((c) => c.args));
      assert.deepEqual([second.profileId, second.cwd], [first.profileId, first.cwd]);
      assert.equal(await page.evaluate(() => window.__t.host.callsOf('pty_write').length), 0);
      assert.deepEqual(page.errors, []);
    });
  }

  it('with right-click paste off opens the pane menu, which a right click on it leaves in place', async () => {
    const page = await browser.newPage();
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    await page.evaluate(() => window.__t.applySettings({ general: { defaultProfile: 'sh', rightClickPaste: false } }));
    await page.click(`.terminal-view[data-tab-id="${tabId}"] .terminal-host`, { button: 'right', position: { x: 100, y: 100 } });
    const items = await page.evaluate(() =>
      [...document.querySelectorAll('.context-menu__item')].map((b) => [b.querySelector('.context-menu__label').textContent, b.disabled]),
    );
    assert.deepEqual(items, [
      ['Copy', true],
      ['Paste', false],
      ["Select the last command's output", true],
      ['Find in terminal', false],
      ['Clear terminal', false],
    ]);
    assert.equal(await page.evaluate(() => document.activeElement.querySelector('.context-menu__label').textContent), 'Paste');
    const before = await page.locator('.context-menu').boundingBox();
    await page.mouse.click(before.x + 20, before.y + before.height - 10, { button: 'right' });
    assert.deepEqual(await page.locator('.context-menu').boundingBox(), before);
    assert.equal(await page.locator('.context-menu').count(), 1);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.context-menu').count(), 0);
    assert.deepEqual(await written(page, sessionId), []);
    assert.deepEqual(page.errors, []);
  });

  it('steps a focused blinking cursor without an animation, and keeps it steady once the terminal loses the focus', async () => {
    const page = await browser.newPage('?dom');
    const tabId = await firstTab(page);
    await runningSession(page, tabId);
    await focusTerminal(page, tabId);
    const pane = `.terminal-view[data-tab-id="${tabId}"]`;
    // The default cursor is a bar.
    await page.waitForSelector(`${pane} .xterm-rows .xterm-cursor.xterm-cursor-blink.xterm-cursor-bar`, { state: 'attached' });
    const cursorLook = () =>
      page.evaluate((selector) => {
        const cursor = document.querySelector(`${selector} .xterm-rows .xterm-cursor`);
        const style = getComputedStyle(cursor);
        return { shadow: style.boxShadow, animations: document.getAnimations().length };
      }, pane);
    // Both phases come round, each looking as the widget's own would, with nothing animated.
    const phaseOff = (selector) => document.querySelector(`${selector} .xterm-rows .xterm-cursor`).classList.contains('cursor-phase-off');
    await page.waitForFunction(phaseOff, pane);
    const off = await cursorLook();
    await page.waitForFunction((selector) => !document.querySelector(`${selector} .xterm-rows .xterm-cursor`).classList.contains('cursor-phase-off'), pane);
    const on = await cursorLook();
    assert.equal(on.animations, 0);
    assert.equal(off.animations, 0);
    assert.match(on.shadow, /inset/);
    assert.equal(off.shadow, 'none');

    await page.evaluate(() => document.activeElement?.blur());
    await page.waitForFunction((selector) => !document.querySelector(`${selector} .xterm-cursor-blink`), pane);
    const phases = await page.evaluate(
      (selector) =>
        new Promise((resolve) => {
          const seen = [];
          const element = document.querySelector(`${selector} .xterm-rows`);
          const observer = new MutationObserver((records) => {
            for (const r of records) if (r.target.classList.contains('cursor-phase-off')) seen.push(r.target.className);
          });
          observer.observe(element, { attributes: true, attributeFilter: ['class'], subtree: true });
          setTimeout(() => resolve(seen), 1800); // three phases
        }),
      pane,
    );
    assert.deepEqual(phases, [], 'no off phase while the terminal is not focused');
    assert.deepEqual(page.errors, []);
  });

  it('lets a blinking cursor rest and wake again without the widget rewriting its style sheet', async () => {
    // Any option change makes the DOM renderer rewrite its style sheet, which restyles
    // every terminal in the page: resting and waking must not go through one.
    const page = await browser.newPage('?dom');
    const tabId = await firstTab(page);
    const sessionId = await runningSession(page, tabId);
    const pane = `.terminal-view[data-tab-id="${tabId}"]`;
    await page.evaluate((selector) => {
      const record = { styles: 0, phases: [], since: performance.now() };
      window.__blink = record;
      new MutationObserver((records) => {
        for (const r of records) {
          const target = r.target.nodeType === Node.ELEMENT_NODE ? r.target : r.target.parentElement;
          if (target?.closest('style') || [...r.addedNodes].some((n) => n.nodeName === 'STYLE')) record.styles++;
          else if (r.attributeName === 'class' && target.classList.contains('xterm-cursor')) record.phases.push(performance.now());
        }
      }).observe(document.querySelector(selector), { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['class'] });
    }, pane);
    await focusTerminal(page, tabId);
    const phaseOff = (selector) => document.querySelector(`${selector} .xterm-rows .xterm-cursor`)?.classList.contains('cursor-phase-off');
    await page.waitForFunction(phaseOff, pane);
    // At rest: past the rest time, no phase for longer than two, the cursor shown.
    const resting = (selector) => {
      const { phases, since } = window.__blink;
      const now = performance.now();
      return now - since > 10_000 && now - (phases.at(-1) ?? since) > 1500 && !document.querySelector(`${selector} .cursor-phase-off`);
    };
    await page.waitForFunction(resting, pane, { timeout: 30_000 });
    assert.equal(await page.evaluate(() => window.__blink.styles), 0, 'the rest rewrote no style sheet');

    await page.keyboard.type('x');
    await page.waitForFunction((id) => window.__t.host.sessions.get(id)?.written.join('') === 'x', sessionId);
    await page.waitForFunction(phaseOff, pane);
    assert.equal(await page.evaluate(() => window.__blink.styles), 0, 'waking rewrote no style sheet');
    assert.deepEqual(page.errors, []);
  });
});
