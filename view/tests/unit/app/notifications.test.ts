// Desktop notifications wired to the terminals' signals: the texts name the tab, the
// window's focus and the active tab decide whether the user is looking, and activating
// a notification shows and focuses its tab.
import { describe, expect, it, vi } from 'vitest';
import { createAttention } from '../../../src/app/attention';
import { startNotifications } from '../../../src/app/notifications';
import { createTabStore } from '../../../src/stores/tabs';
import { enUS } from '../../../src/i18n/catalogs/enUS';

// The English texts with their placeholders filled, as the page's translation does.
function t(key: string, values: Record<string, unknown> = {}): string {
  const text = key.split('.').reduce<unknown>((tree, part) => (tree as Record<string, unknown>)[part], enUS) as string;
  return text.replace(/\{\{(\w+)\}\}/g, (_, name: string) => String(values[name]));
}

function setUp() {
  const tabs = createTabStore();
  tabs.getState().setProfiles([{ id: 'bash', name: 'bash' }], 'bash');
  const [a, b] = [tabs.getState().create(), tabs.getState().create()];
  tabs.getState().activate(a);
  const attention = createAttention({ tabs, grid: () => false, setUrgent: async () => {}, report: vi.fn() });
  const stopAttention = attention.start(window);
  window.dispatchEvent(new Event('focus'));
  let clock = 0;
  let showTab: (tabId: string) => void = () => {};
  const sent: Array<[string, string, string]> = [];
  const focusTerminal = vi.fn();
  const general = { notifications: true, notifyAfterSeconds: 2 };
  const stop = startNotifications({
    signals: attention.signals,
    attention: attention.store,
    tabs,
    general: () => general,
    notify: async (...args) => {
      sent.push(args);
    },
    onShowTab: async (handler) => {
      showTab = handler;
      return () => {
        showTab = () => {};
      };
    },
    focusTerminal,
    t,
    report: vi.fn(),
    now: () => clock,
  });
  const signal = attention.signals.signal;
  return {
    tabs,
    a,
    b,
    sent,
    focusTerminal,
    signal,
    showTab: (id: string) => showTab(id),
    command(id: string, ms: number, status: number) {
      signal(id, { type: 'mark', mark: { kind: 'output' } });
      clock += ms;
      signal(id, { type: 'mark', mark: { kind: 'end', status } });
      clock += 10_000;
    },
    stop: () => {
      stop();
      stopAttention();
    },
  };
}

describe('desktop notifications', () => {
  it('names the tab, and says how the command ended', async () => {
    const r = setUp();
    r.tabs.getState().rename(r.b, 'build');
    r.command(r.b, 3_500, 0);
    r.command(r.b, 4_000, 2);
    r.signal(r.b, { type: 'notify', title: null, body: 'hello' });
    // Within the interval of the last one: dropped.
    r.signal(r.b, { type: 'notify', title: null, body: 'again' });
    r.command(r.b, 0, 0);
    r.signal(r.b, { type: 'notify', title: 'make', body: 'all done' });
    // The active tab in the focused window is the one the user looks at.
    r.command(r.a, 5_000, 0);
    r.signal(r.a, { type: 'notify', title: null, body: 'seen' });
    expect(r.sent).toEqual([
      [r.b, 'build', 'Command finished after 3 s'],
      [r.b, 'build', 'Command failed (exit status 2) after 4 s'],
      [r.b, 'build', 'hello'],
      [r.b, 'build: make', 'all done'],
    ]);
    r.stop();
  });

  it('notifies for the active tab once the window has lost the focus', () => {
    const r = setUp();
    window.dispatchEvent(new Event('blur'));
    r.command(r.a, 3_000, 0);
    expect(r.sent.map(([tab]) => tab)).toEqual([r.a]);
    r.stop();
  });

  it('activating a notification shows and focuses its tab; a closed tab is left alone', async () => {
    const r = setUp();
    await Promise.resolve();
    r.showTab(r.b);
    expect(r.tabs.getState().activeId).toBe(r.b);
    expect(r.focusTerminal).toHaveBeenCalledOnce();
    r.tabs.getState().close(r.a);
    r.showTab(r.a);
    expect(r.tabs.getState().activeId).toBe(r.b);
    expect(r.focusTerminal).toHaveBeenCalledOnce();
    r.stop();
  });
});
