// Opening tabs where the user is: the setting, the folder a shell announced against the
// host's reading, a restarted shell, a failed reading, and duplicates.
import { describe, expect, it, vi } from 'vitest';
import { createTabStore } from '../../../src/stores/tabs';
import { createTabOpener, type OpenDeps } from '../../../src/stores/tabsOpen';

function setUp(setting: 'profile' | 'active', hostFolder: (sessionId: string) => Promise<string | null>) {
  const tabs = createTabStore();
  tabs.getState().setProfiles([{ id: 'bash', name: 'Bash' }, { id: 'zsh', name: 'Zsh' }], 'bash');
  const report = vi.fn();
  const deps: OpenDeps = { newTabFolder: () => setting, sessionFolder: vi.fn(hostFolder), report };
  const opener = createTabOpener(tabs, deps);
  const first = tabs.getState().create('zsh', '/start');
  tabs.getState().setRunning(first, 'session-1');
  const tabOf = (id: string | null) => tabs.getState().tabs.find((tab) => tab.id === id);
  return { tabs, opener, first, report, deps, tabOf };
}

describe('opening tabs where the user is', () => {
  it.each([
    ['the profile setting ignores the folder', 'profile', false, undefined],
    ['the active setting takes the host reading', 'active', false, '/from/proc'],
    ['a folder the shell announced wins over the host reading', 'active', true, '/announced'],
  ] as const)('%s', async (_name, setting, announce, expected) => {
    const { opener, first, tabOf, deps } = setUp(setting, async () => '/from/proc');
    if (announce) opener.folderAnnounced(first, '/announced');
    const id = await opener.open();
    expect(tabOf(id)?.profileId).toBe('bash');
    expect(tabOf(id)?.cwd).toBe(expected);
    if (announce || setting === 'profile') expect(deps.sessionFolder).not.toHaveBeenCalled();
  });

  it('forgets an announced folder once the shell is restarted', async () => {
    const { tabs, opener, first, tabOf } = setUp('active', async () => '/from/proc');
    opener.folderAnnounced(first, '/announced');
    tabs.getState().setExited(first, 0);
    tabs.getState().restart(first);
    tabs.getState().setRunning(first, 'session-2');
    expect(tabOf(await opener.open())?.cwd).toBe('/from/proc');
  });

  it('opens in the profile folder and reports when the host cannot tell', async () => {
    const failure = new Error('sessão de terminal não encontrada: session-1');
    const { opener, report, tabOf } = setUp('active', async () => Promise.reject(failure));
    expect(tabOf(await opener.open('zsh'))?.cwd).toBeUndefined();
    expect(report).toHaveBeenCalledWith(failure);
  });

  it('duplicates a tab with its profile in its folder, whatever the setting', async () => {
    const { opener, first, tabOf } = setUp('profile', async () => '/from/proc');
    const copy = await opener.duplicate(first);
    expect(tabOf(copy)).toMatchObject({ profileId: 'zsh', cwd: '/from/proc' });
    expect(await opener.duplicate('gone')).toBeNull();
  });

  it('duplicates a tab whose shell has not started in the folder it asked for', async () => {
    const { tabs, opener, tabOf } = setUp('profile', async () => null);
    const waiting = tabs.getState().create('zsh', '/asked');
    expect(tabOf(await opener.duplicate(waiting))?.cwd).toBe('/asked');
  });
});
