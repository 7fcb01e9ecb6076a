// Reopening closed tabs over the real tab store and opener: a closed tab is recorded with its
// scroll-back while its widget is still registered, and comes back at its place with its
// profile and user title, in the folder its shell was in (announced, else the host's
// reading, else the tab's own), its scroll-back handed to the new pane once.
import { describe, expect, it, vi } from 'vitest';
import { createClosedTabsStore } from '../../../src/stores/closedTabs';
import { createTabStore } from '../../../src/stores/tabs';
import { closeOthers, type CloseDeps } from '../../../src/stores/tabsClose';
import { createTabOpener } from '../../../src/stores/tabsOpen';
import { createTerminalRegistry, type TerminalEntry } from '../../../src/terminal/registry';
import { createTabReopening } from '../../../src/terminal/reopenTab';

function setup() {
  const tabs = createTabStore();
  tabs.getState().setProfiles([{ id: 'bash', name: 'Bash' }, { id: 'zsh', name: 'Zsh' }], 'bash');
  const closed = createClosedTabsStore();
  const registry = createTerminalRegistry(tabs);
  const report = vi.fn();
  // The host's reading of each session's folder: a folder, none, or a failure.
  const hostFolders = new Map<string, string | null | Error>();
  const opener = createTabOpener(tabs, {
    newTabFolder: () => 'profile',
    sessionFolder: async (sessionId) => {
      const folder = hostFolders.get(sessionId) ?? null;
      if (folder instanceof Error) throw folder;
      return folder;
    },
    report,
  });
  const reopening = createTabReopening({ tabs, closed, registry, opener, report });
  const stop = reopening.record();
  // Each tab's widget writes out its own screen, as long as it is registered.
  const open = (profileId: string, cwd?: string) => {
    const id = tabs.getState().create(profileId, cwd);
    registry.register(id, { term: {}, serialize: () => `screen of ${id}` } as unknown as TerminalEntry);
    return id;
  };
  return { tabs, closed, registry, reopening, stop, open, report, opener, hostFolders };
}

describe('reopening closed tabs', () => {
  it('brings a tab back at its place, active, with its profile, folder, user title and scroll-back', async () => {
    const { tabs, registry, reopening, open } = setup();
    const [a, b, c] = [open('bash'), open('zsh', '/tmp'), open('bash')];
    tabs.getState().rename(b, 'logs');
    tabs.getState().close(b);
    expect(tabs.getState().tabs.map((t) => t.id)).toEqual([a, c]);

    await reopening.reopen();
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
    for (let i = 0; i < 3; i++) void reopening.reopen();
    await reopening.reopen();
    expect(tabs.getState().tabs.map((t) => t.profileId)).toEqual(['bash', 'bash', 'zsh', 'bash']);
    expect(tabs.getState().tabs[1].id).toBe(ids[1]);
  });

  it('keeps a tab whose screen cannot be read, without scroll-back, and logs why', async () => {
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
    await reopening.reopen();
    expect(tabs.getState().tabs).toHaveLength(1);
  });

  it.each([
    ['the folder its shell announced, over the host reading', '/srv', '/var', '/srv'],
    ["the host's reading of its shell's folder", undefined, '/var', '/var'],
    ["the tab's own folder when the host knows none", undefined, null, '/home/u'],
    ["the tab's own folder when the shell has already gone, quietly", undefined, new Error('session not found: s1'), '/home/u'],
  ])('reopens in %s', async (_name, announced, host, expected) => {
    const { tabs, reopening, open, opener, hostFolders, report } = setup();
    const id = open('bash', '/home/u');
    tabs.getState().setRunning(id, 's1');
    if (announced !== undefined) opener.folderAnnounced(id, announced);
    hostFolders.set('s1', host);
    tabs.getState().close(id);
    hostFolders.set('s1', new Error('asked after the shell ended')); // asked once, at close
    await reopening.reopen();
    expect(tabs.getState().tabs[0].cwd).toBe(expected);
    expect(report).not.toHaveBeenCalled();
  });

  it('opens reopened tabs in the order asked though their folders answer out of order', async () => {
    const { tabs, reopening, open, opener } = setup();
    const [x, a, b] = [open('bash'), open('bash', '/a'), open('zsh', '/b')];
    tabs.getState().setRunning(a, 'sa');
    tabs.getState().setRunning(b, 'sb'); // read by the host: answers later than a's announced folder
    opener.folderAnnounced(a, '/aa');
    tabs.getState().close(a);
    tabs.getState().close(b); // both at place 1
    void reopening.reopen(); // b
    await reopening.reopen(); // a
    expect(tabs.getState().tabs.map((t) => t.cwd ?? t.id)).toEqual([x, '/aa', '/b']);
  });

  it('records nothing once stopped', () => {
    const { tabs, stop, closed, open } = setup();
    const id = open('bash');
    stop();
    tabs.getState().close(id);
    expect(closed.getState().closed).toEqual([]);
  });
});
