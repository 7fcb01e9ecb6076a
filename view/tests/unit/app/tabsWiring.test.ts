// How the settings document, the host's "open-tab" event and the folders shells announce
// reach the tab store and the terminal options.
import { describe, expect, it } from 'vitest';
import type { SettingsDocument } from '../../../src/bridge/types';
import type { Json } from '../../../src/bridge/wire';
import { composeTestApp } from '../../support/testApp';

const profile = (id: string, name: string, hidden = false) => ({
  id,
  name,
  icon: 'terminal',
  command: id,
  args: [],
  env: {},
  hidden,
  source: 'custom' as const,
});

describe('apply settings to tabs and terminals', () => {
  it('offers the visible profiles in document order with the configured default', () => {
    const document: SettingsDocument = {
      general: { defaultProfile: 'b', copyOnSelect: true, confirmMultilinePaste: 'yes' },
      profiles: [profile('b', 'Bee'), profile('h', 'Hidden', true), profile('a', 'Ay')],
      appearance: { fontFamily: 'Fira Code', fontSize: 16 },
      terminal: { renderer: 'dom', scrollback: 5000 },
    };
    const { app } = composeTestApp();
    const { tabs: tabStore, applySettings: applyTabSettings } = app;
    const getBehaviour = app.terminal.options.behaviour;
    const widgetOptions = app.terminal.options.widgetOptions;
    applyTabSettings(document);
    expect(tabStore.getState().profiles).toEqual([
      { id: 'b', name: 'Bee' },
      { id: 'a', name: 'Ay' },
    ]);
    expect(tabStore.getState().defaultProfileId).toBe('b');
    expect(getBehaviour()).toEqual({
      copyOnSelect: true,
      rightClickPaste: true,
      ctrlCCopiesSelection: true,
      confirmMultilinePaste: true,
      renderer: 'dom',
    });
    expect(widgetOptions()).toMatchObject({
      fontFamily: '"Fira Code", "Cascadia Mono", Consolas, monospace',
      fontSize: 16,
      scrollback: 5000,
    });

    applyTabSettings(null);
    expect(tabStore.getState().profiles.map((p) => p.id)).toEqual(['b', 'a']);
    expect(getBehaviour().renderer).toBe('webgl');
    expect(widgetOptions().fontSize).toBe(14);
  });

  it.each<{ payload: Json; cwd: string | undefined; title: string; command: string[] | undefined }>([
    { payload: { cwd: '/srv/www' }, cwd: '/srv/www', title: 'powershell 2', command: undefined },
    { payload: { cwd: null }, cwd: undefined, title: 'powershell 2', command: undefined },
    { payload: { cwd: '/tmp', command: ['sh', '-c', 'echo RAN'], title: 'Ran' }, cwd: '/tmp', title: 'Ran', command: ['sh', '-c', 'echo RAN'] },
  ])('"open-tab" with $payload opens an active tab', async ({ payload, cwd, title, command }) => {
    const { host, app } = composeTestApp();
    const tabStore = app.tabs;
    const stop = app.start();
    // The listener's stop operation arrives a moment later.
    await Promise.resolve();
    tabStore.getState().create();
    host.emit('open-tab', payload);
    // Stopping the start sequence stops listening.
    stop();
    host.emit('open-tab', payload);
    const { tabs, activeId } = tabStore.getState();
    expect(tabs).toHaveLength(2);
    expect(activeId).toBe(tabs[1].id);
    expect(tabs[1].cwd).toBe(cwd);
    expect(tabs[1].title).toBe(title);
    expect(tabs[1].command).toEqual(command);
  });

  it('a folder a shell announces is where a duplicate of its tab opens, while the app runs', async () => {
    const { app } = composeTestApp();
    const stop = app.start();
    const first = app.tabs.getState().create(null, '/profile');
    app.attention.signals.signal(first, { type: 'folder', path: '/announced' });
    await app.opener.duplicate(first);
    expect(app.tabs.getState().tabs.map((tab) => tab.cwd)).toEqual(['/profile', '/announced']);
    stop();
    app.attention.signals.signal(first, { type: 'folder', path: '/later' });
    await app.opener.duplicate(first);
    expect(app.tabs.getState().tabs[2].cwd).toBe('/announced');
  });
});
