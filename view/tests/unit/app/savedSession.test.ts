// The saved session on the page's side: opening the saved tabs (order, titles, active tab,
// scroll-back handed to each pane, the warning of an unreadable file), and handing the host
// only the scroll-backs of terminals that wrote, capped, on a tick moved by hand.
import { describe, expect, it } from 'vitest';
import type { SessionScrollback } from '../../../src/bridge/types';
import { SAVED_SCROLLBACK_LINES, createSavedSession } from '../../../src/app/savedSession';
import { createSessionWarningStore } from '../../../src/stores/sessionWarning';
import { createTabStore } from '../../../src/stores/tabs';
import type { TerminalEntry } from '../../../src/terminal/registry';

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
  let tick = () => {};
  const saved = createSavedSession({
    tabs,
    registry,
    warning,
    save: async (list) => void saves.push(list),
    enabled: () => enabled,
    report: (error) => {
      throw error;
    },
    every: (callback) => ((tick = callback), () => (tick = () => {})),
  });
  return { tabs, warning, restored, live, writes, serialized, saves, saved, tick: () => tick() };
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

  it('hands over the capped scroll-back of the terminals that wrote, and only when something changed', async () => {
    const f = fixture();
    const a = f.tabs.getState().create('sh');
    const b = f.tabs.getState().create('sh');
    f.tabs.getState().setRunning(a, 'sa');
    f.tabs.getState().setRunning(b, 'sb');
    f.live(a, 'A');
    f.live(b, 'B');
    const stop = f.saved.keep();
    f.tick(); // a terminal seen for the first time counts as written
    f.tick(); // nothing changed since
    f.writes.get(b)!();
    f.tick();
    await Promise.resolve();
    expect(f.saves).toEqual([
      [
        { sessionId: 'sa', scrollback: 'A' },
        { sessionId: 'sb', scrollback: 'B' },
      ],
      [{ sessionId: 'sb', scrollback: 'B' }],
    ]);
    expect(new Set(f.serialized.map(([, lines]) => lines))).toEqual(new Set([SAVED_SCROLLBACK_LINES]));
    f.tabs.getState().close(a);
    f.tick(); // the tabs changed: the host recomposes without new scroll-back
    await f.saved.flush(); // at close every terminal again
    expect(f.saves.slice(2)).toEqual([[], [{ sessionId: 'sb', scrollback: 'B' }]]);
    stop();
    expect(f.writes.size).toBe(0);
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
