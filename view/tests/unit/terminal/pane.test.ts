// The pane over the real widget and a stand-in session: its teardown, given twice, ends
// the session once and leaves no timer, listener or size watcher behind; a keystroke
// write that fails is logged, and the input after it still goes out in order.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTabStore } from '../../../src/stores/tabs';
import { createTerminalCommands } from '../../../src/terminal/commands';
import { createTerminalOptions } from '../../../src/terminal/options';
import { OutputTurns } from '../../../src/terminal/outputTurns';
import { PaneSession, RESIZE_DEBOUNCE_MS, type PaneServices } from '../../../src/terminal/pane';
import { createBroadcastStore } from '../../../src/stores/broadcast';
import { createTerminalRegistry } from '../../../src/terminal/registry';
import { watchListeners } from './liveListeners';
import { provideWidgetEnvironment } from './widgetEnvironment';

/** Size watchers not yet disconnected. */
const watchers = new Set<StandInObserver>();
class StandInObserver {
  constructor(private readonly callback: () => void) {}
  observe(): void {
    watchers.add(this);
  }
  disconnect(): void {
    watchers.delete(this);
  }
  resized(): void {
    this.callback();
  }
}

beforeEach(() => {
  provideWidgetEnvironment();
  vi.stubGlobal('ResizeObserver', StandInObserver);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  watchers.clear();
  document.body.replaceChildren();
});

function openPane(write: (sessionId: string, data: string) => Promise<void>, attachTo?: string) {
  const tabs = createTabStore();
  tabs.getState().setProfiles([{ id: 'bash', name: 'bash' }], 'bash');
  const tabId = tabs.getState().create('bash');
  const session = {
    spawn: vi.fn(async () => 's1'),
    attach: vi.fn(async () => 's1'),
    write: vi.fn(write),
    writeBytes: vi.fn(async () => {}),
    resize: vi.fn(async () => {}),
    kill: vi.fn(async () => {}),
  };
  const options = createTerminalOptions();
  const registry = createTerminalRegistry(tabs);
  const clipboard = { readText: vi.fn(async () => ''), writeText: vi.fn(async () => {}) };
  const t = (key: string) => key;
  const report = vi.fn();
  const services: PaneServices = {
    tabs,
    broadcast: createBroadcastStore(),
    session,
    openUrl: vi.fn(async () => {}),
    t,
    clipboard,
    options,
    registry,
    commands: createTerminalCommands({ registry, options, clipboard, askConfirm: async () => true, t }),
    signals: { output: vi.fn(), signal: vi.fn(), onScreen: () => true, localNames: () => [] },
    isBoundEvent: () => false,
    report,
    output: new OutputTurns(() => tabs.getState().activeId),
  };
  const element = document.createElement('div');
  const host = document.createElement('div');
  element.append(host);
  document.body.append(element);
  const pane = new PaneSession({ id: tabId, profileId: 'bash', ...(attachTo ? { attachTo } : {}) }, services, element, host);
  const running = () => tabs.getState().tabs[0]?.sessionId === 's1';
  return { pane, session, registry, tabId, report, running };
}

describe('terminal pane', () => {
  it('ends its session once and leaves no timer, listener or size watcher when torn down twice', async () => {
    vi.useFakeTimers();
    const listeners = watchListeners();
    const { pane, session, registry, tabId, running } = openPane(async () => {});
    await vi.waitFor(() => expect(running()).toBe(true));
    expect(registry.entry(tabId)).toBeDefined();
    // A refit is pending when the pane goes.
    expect(watchers.size).toBe(1);
    for (const watcher of watchers) watcher.resized();
    vi.advanceTimersByTime(RESIZE_DEBOUNCE_MS - 1);
    expect(vi.getTimerCount()).toBeGreaterThan(0);

    pane.dispose();
    pane.dispose();
    expect(session.kill.mock.calls).toEqual([['s1']]);
    expect(registry.entry(tabId)).toBeUndefined();
    expect(watchers.size).toBe(0);
    expect(listeners.live(document)).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('logs a keystroke write that fails and sends the next one after it', async () => {
    const lost = new Error('session not found: s1');
    const { pane, session, report, running } = openPane(async (_id, data) => {
      if (data === 'a') throw lost;
    });
    await vi.waitFor(() => expect(running()).toBe(true));
    pane.widget.term.input('a');
    pane.widget.term.input('b');
    await vi.waitFor(() => expect(session.write).toHaveBeenCalledTimes(2));
    await vi.waitFor(() => expect(report).toHaveBeenCalledWith(lost));
    expect(session.write.mock.calls).toEqual([
      ['s1', 'a'],
      ['s1', 'b'],
    ]);
    expect(report).toHaveBeenCalledTimes(1);
    pane.dispose();
  });

  it('takes back a running session instead of starting a shell, and ends it with the pane', async () => {
    const { pane, session, running } = openPane(async () => {}, 's1');
    await vi.waitFor(() => expect(running()).toBe(true));
    expect(session.spawn).not.toHaveBeenCalled();
    const { cols, rows } = pane.widget.term;
    expect(session.attach.mock.calls).toEqual([['s1', cols, rows, expect.any(Function)]]);
    pane.widget.term.input('x');
    await vi.waitFor(() => expect(session.write.mock.calls).toEqual([['s1', 'x']]));
    pane.dispose();
    expect(session.kill.mock.calls).toEqual([['s1']]);
  });
});
