// The window's title following the active tab, and where the terminals' signals go: the
// marks, the urgency hint while the window is not focused, and the subscribers.
import { describe, expect, it, vi } from 'vitest';
import { createAttention } from '../../../src/app/attention';
import { followWindowTitle, windowTitle } from '../../../src/app/windowTitle';
import { markOf } from '../../../src/stores/attention';
import { createTabStore } from '../../../src/stores/tabs';

function tabStore() {
  const tabs = createTabStore();
  tabs.getState().setProfiles([{ id: 'bash', name: 'bash' }], 'bash');
  return tabs;
}

describe('window title', () => {
  it('is the active tab’s title and the product name, or the product name alone', async () => {
    const tabs = tabStore();
    const titles: string[] = [];
    const failure = new Error('refused');
    const setTitle = vi.fn(async (title: string) => {
      titles.push(title);
      if (title.startsWith('refused')) throw failure;
    });
    const report = vi.fn();
    const stop = followWindowTitle(tabs, setTitle, report);
    const first = tabs.getState().create();
    const second = tabs.getState().create();
    tabs.getState().setShellTitle(second, 'vim notes.md');
    tabs.getState().activate(first);
    tabs.getState().rename(first, 'refused name');
    tabs.getState().close(first);
    tabs.getState().close(second);
    // A change elsewhere leaves the title alone.
    tabs.getState().setProfiles([{ id: 'bash', name: 'Bash' }], 'bash');
    stop();
    tabs.getState().create();
    expect(titles).toEqual([
      'Tevra Terminal',
      'bash — Tevra Terminal',
      'bash 2 — Tevra Terminal',
      'vim notes.md — Tevra Terminal',
      'bash — Tevra Terminal',
      'refused name — Tevra Terminal',
      'vim notes.md — Tevra Terminal',
      'Tevra Terminal',
    ]);
    await Promise.resolve();
    expect(report).toHaveBeenCalledWith(failure);
    expect(windowTitle({ tabs: [], activeId: 'gone' })).toBe('Tevra Terminal');
  });
});

describe('terminal signals', () => {
  function setUp() {
    const tabs = tabStore();
    const [a, b] = [tabs.getState().create(), tabs.getState().create()];
    tabs.getState().activate(a);
    const setUrgent = vi.fn(async () => {});
    const attention = createAttention({ tabs, grid: () => false, setUrgent, report: vi.fn() });
    const stop = attention.start(window);
    return { tabs, a, b, attention, setUrgent, stop, mark: (id: string) => markOf(attention.store.getState().marks[id]) };
  }

  it('the bell asks for the urgency hint only while the window is not focused', () => {
    const { a, b, attention, setUrgent, stop, mark } = setUp();
    window.dispatchEvent(new Event('focus'));
    attention.signals.signal(b, { type: 'bell' });
    expect(setUrgent).not.toHaveBeenCalled();
    expect(mark(b)).toBe('bell');
    window.dispatchEvent(new Event('blur'));
    attention.signals.signal(a, { type: 'bell' });
    expect(setUrgent).toHaveBeenCalledExactlyOnceWith(true);
    // The active tab shows no mark: its pane rings instead.
    expect(mark(a)).toBeNull();
    expect(attention.signals.onScreen(a)).toBe(true);
    stop();
    window.dispatchEvent(new Event('focus'));
    expect(attention.store.getState().windowFocused).toBe(false);
  });

  it('marks a command’s end and output, and hands every signal to the subscribers after', () => {
    const { b, attention, mark } = setUp();
    const heard: Array<[string, string, string | null]> = [];
    const unsubscribe = attention.signals.subscribe((tabId, signal) => heard.push([tabId, signal.type, mark(tabId)]));
    attention.signals.output(b);
    attention.signals.signal(b, { type: 'mark', mark: { kind: 'end', status: 127 } });
    attention.signals.signal(b, { type: 'folder', path: '/tmp' });
    attention.signals.signal(b, { type: 'notify', title: null, body: 'done' });
    unsubscribe();
    attention.signals.signal(b, { type: 'bell' });
    expect(heard).toEqual([
      [b, 'mark', 'error'],
      [b, 'folder', 'error'],
      [b, 'notify', 'error'],
    ]);
  });
});
