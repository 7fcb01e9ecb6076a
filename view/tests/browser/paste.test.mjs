// The paste paths of a terminal pane in Chromium: what a paste may carry, the desktop's
// clipboard and primary selection read and written through the window's commands
// (the fake host stands in for them), the middle button, a failed read in the log, and a
// paste the host refuses shown in the terminal.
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

/** A page with its first tab running; resolves to the page, tab id, session id and pane selector. */
async function runningPane(query = '') {
  const page = await browser.newPage(query);
  await page.waitForFunction(() => window.__t.tabStore.getState().tabs[0]?.sessionId);
  const { tabId, sessionId } = await page.evaluate(() => {
    const tab = window.__t.tabStore.getState().tabs[0];
    return { tabId: tab.id, sessionId: tab.sessionId };
  });
  return { page, tabId, sessionId, pane: `.terminal-view[data-tab-id="${tabId}"] .terminal-host` };
}

function written(page, sessionId) {
  return page.evaluate((id) => window.__t.host.sessions.get(id).written.join(''), sessionId);
}

function setSelections(page, selections) {
  return page.evaluate((values) => Object.assign(window.__t.host.selections, values), selections);
}

/** Shell output, waited for until the widget has taken it in. */
async function output(page, tabId, sessionId, data) {
  await page.evaluate(([id, value]) => window.__t.host.output(id, value), [sessionId, data]);
  await page.evaluate((id) => new Promise((resolve) => window.__t.term(id).write('', resolve)), tabId);
}

function pasteEvent(page, tabId, text) {
  return page.evaluate(
    ([id, value]) => {
      const data = new DataTransfer();
      data.setData('text/plain', value);
      window.__t.term(id).textarea.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    },
    [tabId, text],
  );
}

const BRACKETED_PASTE_ON = '\x1b[?2004h';
const ESCAPE_ATTEMPT = 'true\x1b[201~; touch /tmp/x\n';

describe('paste', () => {
  it('keeps every path from ending bracketed paste: the paste event, right click and the pane menu', async () => {
    const { page, tabId, sessionId, pane } = await runningPane();
    await output(page, tabId, sessionId, BRACKETED_PASTE_ON);
    const expected = '\x1b[200~true[201~; touch /tmp/x\r\x1b[201~';

    await pasteEvent(page, tabId, ESCAPE_ATTEMPT);
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length === 1, sessionId);
    assert.equal(await written(page, sessionId), expected);

    await setSelections(page, { clipboard: ESCAPE_ATTEMPT });
    await page.click(pane, { button: 'right' });
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length === 2, sessionId);
    assert.equal(await written(page, sessionId), expected.repeat(2));

    await page.evaluate(() => window.__t.applySettings({ general: { defaultProfile: 'sh', rightClickPaste: false } }));
    await page.click(pane, { button: 'right' });
    await page.getByRole('menuitem', { name: 'Paste' }).click();
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length === 3, sessionId);
    assert.equal(await written(page, sessionId), expected.repeat(3));
    assert.deepEqual(page.errors, []);
  });

  it('asks about several lines showing the text that will be pasted, and pastes nothing of controls only', async () => {
    const { page, tabId, sessionId } = await runningPane();
    await pasteEvent(page, tabId, '\x1b\x9b\x07');
    await pasteEvent(page, tabId, 'rm a\x1b[2J\nrm b\x9b');
    await page.waitForFunction(() => window.__t.uiStore.getState().confirm !== null);
    const message = await page.evaluate(() => window.__t.uiStore.getState().confirm.message);
    assert.equal(message, 'The text has 2 lines and may run commands when pasted:\n\nrm a[2J\nrm b');
    await page.click('.modal--confirm .button--danger');
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length > 0, sessionId);
    assert.deepEqual(await page.evaluate((id) => window.__t.host.sessions.get(id).written, sessionId), ['rm a[2J\rrm b']);
  });

  it('pastes the text other programs put on the clipboard, with a right click', async () => {
    const { page, sessionId, pane } = await runningPane();
    await setSelections(page, { clipboard: 'echo copied elsewhere', primary: 'not this' });
    await page.click(pane, { button: 'right' });
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length > 0, sessionId);
    assert.equal(await written(page, sessionId), 'echo copied elsewhere');
    assert.deepEqual(
      await page.evaluate(() => window.__t.host.callsOf('clipboard:read_text').map((c) => c.args)),
      [{ selection: 'clipboard' }],
    );
  });

  it('logs a failed clipboard read and pastes nothing', async () => {
    const { page, sessionId, pane } = await runningPane();
    await page.evaluate(() => window.__t.host.fail('clipboard:read_text', 'the clipboard owner did not answer'));
    await page.click(pane, { button: 'right' });
    await page.waitForFunction(() => window.__t.host.logs.some((r) => r.message.includes('the clipboard owner did not answer')));
    const record = await page.evaluate(() => window.__t.host.logs.find((r) => r.message.includes('the clipboard owner')));
    assert.equal(record.level, 5);
    assert.equal(await written(page, sessionId), '');
  });

  it('shows a paste the host refuses in the terminal, once until a write is taken again', async () => {
    const { page, tabId, sessionId } = await runningPane();
    const refusals = () => page.evaluate((id) => {
      const buffer = window.__t.term(id).buffer.active;
      let count = 0;
      for (let y = 0; y < buffer.length; y++) if (buffer.getLine(y).translateToString(true).startsWith('entrada do terminal cheia')) count++;
      return count;
    }, tabId);
    // Output after the pastes reaches the widget after anything they showed.
    const settled = async (expected, mark) => {
      await page.waitForFunction(([id, text]) => window.__t.host.sessions.get(id).written.join('') === text, [sessionId, expected]);
      await page.evaluate(([id, value]) => window.__t.host.output(id, value), [sessionId, mark]);
      await page.waitForFunction(([id, value]) => {
        const buffer = window.__t.term(id).buffer.active;
        for (let y = 0; y < buffer.length; y++) if (buffer.getLine(y).translateToString(true).includes(value)) return true;
        return false;
      }, [tabId, mark]);
    };
    const tooBig = 'x'.repeat((1 << 20) + 1);
    await pasteEvent(page, tabId, tooBig);
    await pasteEvent(page, tabId, tooBig);
    await pasteEvent(page, tabId, 'taken');
    await settled('taken', 'MARK-ONE');
    assert.equal(await refusals(), 1, 'two refused pastes in a row show the refusal once');
    await pasteEvent(page, tabId, tooBig);
    await pasteEvent(page, tabId, 'again');
    await settled('takenagain', 'MARK-TWO');
    assert.equal(await refusals(), 2, 'a refusal after a taken write is shown again');
    assert.match(await terminalText(page, tabId), /entrada do terminal cheia: mais de 1048576 bytes/);
  });

  it('pastes the primary selection, once, with the middle button', async () => {
    const { page, tabId, sessionId, pane } = await runningPane();
    await setSelections(page, { clipboard: 'the clipboard', primary: 'the primary\x1b' });
    await page.click(pane, { button: 'middle' });
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length > 0, sessionId);
    // A later output round trip: a second paste, had there been one, would be in by now.
    await output(page, tabId, sessionId, 'x');
    assert.deepEqual(await page.evaluate((id) => window.__t.host.sessions.get(id).written, sessionId), ['the primary']);
    assert.deepEqual(
      await page.evaluate(() => window.__t.host.callsOf('clipboard:read_text').map((c) => c.args)),
      [{ selection: 'primary' }],
    );
  });

  it('leaves the middle button to a program that reads the mouse, unless Shift is held', async () => {
    const { page, tabId, sessionId, pane } = await runningPane();
    await setSelections(page, { primary: 'pasted' });
    // Button reports, in the SGR encoding.
    await output(page, tabId, sessionId, '\x1b[?1000h\x1b[?1006h');
    await page.click(pane, { button: 'middle', position: { x: 5, y: 5 } });
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.length > 0, sessionId);
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.join('').endsWith('m'), sessionId);
    // The press and release of the middle button at the first cell.
    assert.equal(await written(page, sessionId), '\x1b[<1;1;1M\x1b[<1;1;1m');
    await page.click(pane, { button: 'middle', position: { x: 5, y: 5 }, modifiers: ['Shift'] });
    await page.waitForFunction((id) => window.__t.host.sessions.get(id).written.join('').endsWith('pasted'), sessionId);
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('clipboard:read_text').length), 1);
  });

  it('makes the selected text the primary selection, and the clipboard only with copy on select', async () => {
    const { page, tabId, sessionId } = await runningPane();
    await output(page, tabId, sessionId, 'select me');
    await page.evaluate((id) => window.__t.term(id).select(0, 0, 6), tabId);
    await page.waitForFunction(() => window.__t.host.selections.primary === 'select');
    assert.equal(await page.evaluate(() => window.__t.host.selections.clipboard), '');

    await page.evaluate(() => window.__t.applySettings({ general: { defaultProfile: 'sh', copyOnSelect: true } }));
    await page.evaluate((id) => window.__t.term(id).select(7, 0, 2), tabId);
    await page.waitForFunction(() => window.__t.host.selections.clipboard === 'me');
    assert.equal(await page.evaluate(() => window.__t.host.selections.primary), 'me');
    // A cleared selection leaves both as they were.
    await page.evaluate((id) => window.__t.term(id).clearSelection(), tabId);
    assert.deepEqual(await page.evaluate(() => ({ ...window.__t.host.selections })), { clipboard: 'me', primary: 'me' });
    assert.deepEqual(page.errors, []);
  });
});
