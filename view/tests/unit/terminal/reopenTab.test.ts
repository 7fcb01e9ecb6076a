// Reopening closed tabs over the real tab store: a closed tab is recorded with its
// scroll-back while its widget is still registered, and comes back at its place with its
// profile, folder and user title, its scroll-back handed to the new pane once.
import { describe, expect, it, vi } from 'vitest';
import { createClosedTabsStore } from '../../../src/stores/closedTabs';
import { createTabStore } from '../../../src/stores/tabs';
import { closeOthers, type CloseDeps } from '../../../src/stores/tabsClose';
import { createTerminalRegistry, type TerminalEntry } from '../../../src/terminal/registry';
import { createTabReopening } from '../../../src/terminal/reopenTab';

function setup() {
  const tabs = createTabStore();
  tabs.getState().setProfiles([{ id: 'bash', name: 'Bash' }, { id: 'zsh', name: 'Zsh' }], 'bash');
  const closed = createClosedTabsStore();
  const registry = createTerminalRegistry(tabs);
  const report = vi.fn();
  const reopening = createTabReopening({ tabs, closed, registry, report });
  const stop = reopening.record();
  // Each tab's widget writes out its own screen, as long as it is registered.
  const open = (profileId: string, cwd?: string) => {
    const id = tabs.getState().create(profileId, cwd);
    registry.register(id, { term: {}, serialize: () => `screen of ${id}` } as unknown as TerminalEntry);
    return id;
  };
  return { tabs, closed, registry, reopening, stop, open, report };
}

describe('reopening closed tabs', () => {
  it('brings a tab back at its place, active, with its profile, folder, user title and scroll-back', () => {
    const { tabs, registry, reopening, open } = setup();
    const [a, b, c] = [open('bash'), open('zsh', '/tmp'), open('bash')];
    tabs.getState().rename(b, 'logs');
    tabs.getState().close(b);
    expect(tabs.getState().tabs.map((t) => t.id)).toEqual([a, c]);

    reopening.reopen();
    const { tabs: now, activeId } = tabs.getState();
    const back = now[1];
    expect(now.map((t) => t.id)).toEqual([a, back.id, c]);
    expect(activeId).toBe(back.id);
    expect(back).toMatchObject({ profileId: 'zsh', cwd: '/tmp', title: 'logs', titleLocked: true, status: 'starting' });
    expect(back.id).not.toBe(b);
    expect(registry.takeRestored(back.id)).toBe(`screen of ${b}`);
    expect(registry.takeRestored(back.id)).toBeNull();
  });

  it('reopens several closed at once last closed first, each at its place; nothing more once the stack is empty', async () => {
    const { tabs, reopening, open, closed } = setup();
    const ids = [open('bash'), open('bash'), open('zsh'), open('bash')];
    const deps = { confirmCloseRunning: () => false, focusActiveTerminal() {} } as unknown as CloseDeps;
    await closeOthers(tabs, ids[1], deps);
    expect(closed.getState().closed.map((e) => e.index)).toEqual([0, 1, 1]);
    for (let i = 0; i < 4; i++) reopening.reopen();
    expect(tabs.getState().tabs.map((t) => t.profileId)).toEqual(['bash', 'bash', 'zsh', 'bash']);
    expect(tabs.getState().tabs[1].id).toBe(ids[1]);
  });

  it('keeps a tab whose screen cannot be read, without scroll-back, and logs why', () => {
    const { tabs, registry, reopening, closed, report } = setup();
    const id = tabs.getState().create('bash');
    registry.register(id, {
      term: {},
      serialize: () => {
        throw new Error('no screen');
      },
    } as unknown as TerminalEntry);
    tabs.getState().close(id);
    expect(closed.getState().closed).toEqual([{ index: 0, profileId: 'bash', scrollback: '' }]);
    expect(report).toHaveBeenCalledWith(new Error('no screen'));
    reopening.reopen();
    expect(tabs.getState().tabs).toHaveLength(1);
  });

  it('records nothing once stopped', () => {
    const { tabs, stop, closed, open } = setup();
    const id = open('bash');
    stop();
    tabs.getState().close(id);
    expect(closed.getState().closed).toEqual([]);
  });
});
