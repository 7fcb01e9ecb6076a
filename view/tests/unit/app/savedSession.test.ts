// The saved session on the page's side: opening the saved tabs (order, titles, active tab,
// scroll-back handed to each pane, the warning of an unreadable file), and handing the host
// only the scroll-backs of terminals that wrote, capped by the setting, with the folder each
// shell is in, one hand-over at a time, on a tick moved by hand.
import { describe, expect, it } from 'vitest';
import type { SessionScrollback } from '../../../src/bridge/types';
import { createSavedSession } from '../../../src/app/savedSession';
import { createSessionWarningStore } from '../../../src/stores/sessionWarning';
import { createTabStore } from '../../../src/stores/tabs';
import type { TerminalEntry } from '../../../src/terminal/registry';

// Every promise the fakes make settles before a macrotask runs.
const settled = () => new Promise<void>((done) => setTimeout(done, 0));

function fixture(enabled = true) {
  const tabs = createTabStore();
  const warning = createSessionWarningStore();
  const restored = new Map<string, string>();
  const entries = new Map<string, TerminalEntry>();
  const writes = new Map<string, () => void>();
  const serialized: Array<[string, number | undefined]> = [];
  const registry = {
    entry: (id: string) => entries.get(id),
    restoreInto: (id: string, text: string) => void restored.set(id, text),
  };
  const live = (id: string, text: string) => {
    const term = { onWriteParsed: (listener: () => void) => (writes.set(id, listener), { dispose: () => writes.delete(id) }) };
    entries.set(id, {
      term,
      serialize: (lines?: number) => (serialized.push([id, lines]), text),
    } as unknown as TerminalEntry);
  };
  const saves: SessionScrollback[][] = [];
  const folders = new Map<string, string>();
  const folderReads: string[] = [];
  let folderAnswer: (tabId: string) => Promise<string | null> = async (tabId) => folders.get(tabId) ?? null;
  let lines = 2000;
  let tick = () => {};
  const saved = createSavedSession({
    tabs,
    registry,
    warning,
    save: async (list) => void saves.push(list),
    enabled: () => enabled,
    scrollbackLines: () => lines,
    folderOf: (tabId) => (folderReads.push(tabId), folderAnswer(tabId)),
    report: (error) => {
      throw error;
    },
    every: (callback) => ((tick = callback), () => (tick = () => {})),
  });
  return {
    tabs, warning, restored, live, writes, serialized, saves, saved, folders, folderReads,
    tick: () => tick(),
    keepLines: (n: number) => void (lines = n),
    answerFolders: (answer: typeof folderAnswer) => void (folderAnswer = answer),
  };
}

describe('the saved session', () => {
  it('opens the saved tabs in order with their titles, scroll-back and active tab', () => {
    const f = fixture();
    const opened = f.saved.open({
      tabs: [
        { profileId: 'sh', cwd: '/tmp', title: null, scrollback: 'one' },
        { profileId: null, cwd: null, title: 'Mine', scrollback: '' },
        { profileId: 'sh', cwd: '/', title: null, scrollback: 'three' },
      ],
      activeIndex: 1,
      warning: null,
    });
    expect(opened).toBe(true);
    const { tabs, activeId } = f.tabs.getState();
    expect(tabs.map((tab) => [tab.cwd ?? null, tab.titleLocked ? tab.title : null])).toEqual([
      ['/tmp', null],
      [null, 'Mine'],
      ['/', null],
    ]);
    expect(activeId).toBe(tabs[1].id);
    expect([...f.restored]).toEqual([
      [tabs[0].id, 'one'],
      [tabs[2].id, 'three'],
    ]);
    expect(f.warning.getState().warning).toBeNull();
  });

  it('opens nothing and shows the warning of a file that could not be read', () => {
    const f = fixture();
    expect(f.saved.open({ tabs: [], activeIndex: 0, warning: 'not JSON' })).toBe(false);
    expect(f.tabs.getState().tabs).toEqual([]);
    expect(f.warning.getState().warning).toBe('not JSON');
  });

  it('hands over the capped scroll-back and shell folder of the terminals that wrote, and only when something changed', async () => {
    const f = fixture();
    const a = f.tabs.getState().create('sh');
    const b = f.tabs.getState().create('sh', '/home/u');
    f.tabs.getState().setRunning(a, 'sa');
    f.tabs.getState().setRunning(b, 'sb');
    f.live(a, 'A');
    f.live(b, 'B');
    f.folders.set(a, '/tmp');
    const stop = f.saved.keep();
    f.tick(); // a terminal seen for the first time counts as written
    await settled();
    f.tick(); // nothing changed since
    await settled();
    f.writes.get(b)!();
    f.folders.set(b, '/srv');
    f.tick();
    await settled();
    expect(f.saves).toEqual([
      [
        { sessionId: 'sa', scrollback: 'A', cwd: '/tmp' },
        { sessionId: 'sb', scrollback: 'B', cwd: null },
      ],
      [{ sessionId: 'sb', scrollback: 'B', cwd: '/srv' }],
    ]);
    expect(new Set(f.serialized.map(([, lines]) => lines))).toEqual(new Set([2000]));
    f.tabs.getState().close(a);
    f.tick(); // the tabs changed: the host recomposes without new scroll-back
    await settled();
    await f.saved.flush(); // at close every terminal again
    expect(f.saves.slice(2)).toEqual([[], [{ sessionId: 'sb', scrollback: 'B', cwd: '/srv' }]]);
    stop();
    expect(f.writes.size).toBe(0);
  });

  it.each([
    ['fifty lines', 50, [50], 'A'],
    ['none: no text at all', 0, [], ''],
  ])('keeps as many lines as the setting says (%s)', async (_name, lines, serialized, scrollback) => {
    const f = fixture();
    const a = f.tabs.getState().create('sh');
    f.tabs.getState().setRunning(a, 'sa');
    f.live(a, 'A');
    f.keepLines(lines);
    f.saved.keep();
    f.tick();
    await settled();
    expect(f.serialized.map(([, n]) => n)).toEqual(serialized);
    expect(f.saves).toEqual([[{ sessionId: 'sa', scrollback, cwd: null }]]);
  });

  it('hands over one at a time and in order: a tick during a slow folder answer waits for the next', async () => {
    const f = fixture();
    const a = f.tabs.getState().create('sh');
    f.tabs.getState().setRunning(a, 'sa');
    f.live(a, 'A');
    let answer: (folder: string) => void = () => {};
    f.answerFolders(() => new Promise((done) => (answer = done)));
    f.saved.keep();
    f.tick();
    await settled();
    f.writes.get(a)!();
    f.tick(); // skipped: the first hand-over still waits for its folder
    await settled();
    expect([f.folderReads.length, f.saves.length]).toEqual([1, 0]);
    const flushed = f.saved.flush(); // runs after the one under way
    answer('/one');
    await settled();
    answer('/two');
    await flushed;
    expect(f.saves).toEqual([[{ sessionId: 'sa', scrollback: 'A', cwd: '/one' }], [{ sessionId: 'sa', scrollback: 'A', cwd: '/two' }]]);
  });

  it('hands nothing over while the settings want one new tab', () => {
    const f = fixture(false);
    const a = f.tabs.getState().create('sh');
    f.tabs.getState().setRunning(a, 'sa');
    f.live(a, 'A');
    f.saved.keep();
    f.tick();
    expect(f.saves).toEqual([]);
  });
});
