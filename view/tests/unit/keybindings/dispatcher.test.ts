// The action dispatcher over the composed app: each action against the stores as
// they are when it runs, and nothing when its target is missing.
import { describe, expect, it } from 'vitest';
import type { SettingsDocument } from '../../../src/bridge/types';
import { composeTestApp } from '../../support/testApp';

const profile = (id: string, hidden = false) => ({
  id,
  name: id.toUpperCase(),
  icon: 'terminal',
  command: id,
  args: [],
  env: {},
  hidden,
  source: 'custom' as const,
});

const document: SettingsDocument = {
  general: { defaultProfile: 'a' },
  profiles: [profile('a'), profile('hidden', true), profile('b')],
};

/** The app with its settings loaded and `count` tabs of the default profile, the last one active. */
async function appWithTabs(count: number) {
  const { app, host } = composeTestApp({ settings: document });
  await app.settings.getState().load();
  app.applySettings(app.settings.getState().settings);
  for (let i = 0; i < count; i++) app.tabs.getState().create();
  const ids = app.tabs.getState().tabs.map((tab) => tab.id);
  const state = () => app.tabs.getState();
  const activeIndex = () => ids.indexOf(state().activeId!);
  return { app, host, ids, state, activeIndex };
}

describe('action dispatcher', () => {
  it.each([
    ['tab.next', 2, 0],
    ['tab.prev', 0, 2],
    ['tab.goTo.1', 2, 0],
    ['tab.goTo.3', 0, 2],
    ['tab.goTo.4', 1, 1],
    ['tab.goTo.8', 1, 1],
    ['tab.goToLast', 0, 2],
  ])('%s from tab %i activates tab %i of three', async (action, from, to) => {
    const { app, ids, activeIndex, state } = await appWithTabs(3);
    state().activate(ids[from]);
    app.runAction(action);
    expect(activeIndex()).toBe(to);
  });

  it.each([
    ['tab.moveLeft', 1, ['b', 'a', 'c']],
    ['tab.moveLeft', 0, ['a', 'b', 'c']],
    ['tab.moveRight', 2, ['a', 'b', 'c']],
    ['tab.moveRight', 0, ['b', 'a', 'c']],
  ])('%s on tab %i of a, b, c gives %j', async (action, from, after) => {
    const { app, ids, state } = await appWithTabs(3);
    const names: Record<string, string> = { [ids[0]]: 'a', [ids[1]]: 'b', [ids[2]]: 'c' };
    state().activate(ids[from]);
    app.runAction(action);
    expect(state().tabs.map((tab) => names[tab.id])).toEqual(after);
  });

  it.each([
    ['tab.new', 'a'],
    ['tab.newWithProfile.1', 'a'],
    ['tab.newWithProfile.2', 'b'],
  ])('%s opens a tab with profile %s, hidden profiles not counted', async (action, profileId) => {
    const { app, state } = await appWithTabs(1);
    app.runAction(action);
    expect(state().tabs).toHaveLength(2);
    expect(state().tabs[1].profileId).toBe(profileId);
    expect(state().activeId).toBe(state().tabs[1].id);
  });

  it('does nothing without a target: no third profile, no tabs, an unknown id', async () => {
    const { app, state } = await appWithTabs(0);
    const actions = ['tab.newWithProfile.3', 'tab.newWithProfile.9', 'tab.next', 'tab.prev', 'tab.goTo.1'];
    actions.push('tab.goToLast', 'tab.moveLeft', 'tab.close', 'tab.rename', 'terminal.copy', 'terminal.clear');
    actions.push('no.such', 'tab.goTo.x');
    for (const action of actions) app.runAction(action);
    expect(state().tabs).toEqual([]);
    expect(state().renamingId).toBeNull();
  });

  it('renames and closes the active tab', async () => {
    const { app, ids, state } = await appWithTabs(2);
    app.runAction('tab.rename');
    expect(state().renamingId).toBe(ids[1]);
    app.runAction('tab.close');
    await expect.poll(() => state().tabs.map((tab) => tab.id)).toEqual([ids[0]]);
  });

  it('reopens the closed tab at its place and does nothing when none is kept', async () => {
    const { app, ids, state } = await appWithTabs(3);
    state().activate(ids[1]);
    app.runAction('tab.close');
    await expect.poll(() => state().tabs).toHaveLength(2);
    app.runAction('tab.reopenClosed');
    app.runAction('tab.reopenClosed');
    // It opens once the closed shell's folder is known.
    await expect.poll(() => state().tabs).toHaveLength(3);
    expect(state().tabs[2].id).toBe(ids[2]);
    expect(state().activeId).toBe(state().tabs[1].id);
  });

  it('opens the find bar and the settings dialog and steps the zoom', async () => {
    const { app } = await appWithTabs(1);
    app.runAction('terminal.find');
    app.runAction('app.settings');
    expect(app.ui.getState()).toMatchObject({ searchOpen: true, settingsOpen: true });
    const steps = app.terminal.options.zoomSteps;
    app.runAction('terminal.zoomIn');
    app.runAction('terminal.zoomIn');
    expect(steps()).toBe(2);
    app.runAction('terminal.zoomOut');
    expect(steps()).toBe(1);
    app.runAction('terminal.zoomReset');
    expect(steps()).toBe(0);
  });

  it('switches the saved view mode and the full screen state back and forth', async () => {
    const { app, host } = await appWithTabs(1);
    app.runAction('app.toggleGrid');
    await expect.poll(() => (host.settings.layout as { viewMode?: string } | undefined)?.viewMode).toBe('grid');
    app.runAction('app.toggleGrid');
    await expect.poll(() => (host.settings.layout as { viewMode?: string }).viewMode).toBe('tabs');
    app.runAction('app.toggleFullscreen');
    await expect.poll(() => host.window.fullscreen).toBe(true);
    app.runAction('app.toggleFullscreen');
    await expect.poll(() => host.window.fullscreen).toBe(false);
  });
});
