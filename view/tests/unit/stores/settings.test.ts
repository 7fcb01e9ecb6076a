// The settings store over the real transport and command wrappers, with a fake host
// behind them: optimistic updates, late answers, failed saves, re-detection.
import { beforeEach, describe, expect, it } from 'vitest';
import type { SettingsDocument } from '../../../src/bridge/types';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';
import type { Translation } from '../../../src/i18n/i18n';
import { createSettingsStore } from '../../../src/stores/settings';

let host: FakeHost;
let settingsHost: ReturnType<typeof composeTestApp>['app']['host']['settings'];
let i18n: Translation;

const profile = { id: 'sh', name: 'sh', icon: 'terminal', command: '/bin/sh', args: [], env: {}, hidden: false, source: 'custom' as const };

beforeEach(() => {
  ({ host, app: { host: { settings: settingsHost }, i18n } } = composeTestApp({
    settings: { version: 1, general: { defaultProfile: 'sh', confirmCloseRunning: true }, profiles: [profile] },
  }));
});

const withFont = (fontFamily: string) => (d: SettingsDocument): SettingsDocument => ({
  ...d,
  appearance: { fontFamily },
});

async function loadedStore() {
  const store = createSettingsStore(settingsHost);
  await store.getState().load();
  return store;
}

describe('settings store', () => {
  it('loads the document and its warning', async () => {
    host.warning = '/cfg/settings.json: syntax error at line 1 column 2';
    const store = await loadedStore();
    expect(store.getState().settings?.profiles).toEqual([profile]);
    expect(store.getState().warning).toBe(host.warning);
  });

  it('passes a failed load to the caller and stays as it was', async () => {
    host.fail('settings_load', 'boom');
    const store = createSettingsStore(settingsHost);
    await expect(store.getState().load()).rejects.toThrow('boom');
    expect(store.getState()).toMatchObject({ settings: null, warning: null, error: null });
  });

  it('changes and saves nothing before the document has loaded', async () => {
    const store = createSettingsStore(settingsHost);
    await store.getState().update(withFont('A'));
    expect(store.getState().settings).toBeNull();
    expect(host.callsOf('settings_save')).toHaveLength(0);
  });

  it('shows a change at once and then the document the host stored', async () => {
    host.settings.version = 0;
    const store = await loadedStore();
    const saving = store.getState().update(withFont('A'));
    expect(store.getState().settings?.appearance).toEqual({ fontFamily: 'A' });
    await saving;
    expect(host.callsOf('settings_save')[0].args.settings).toMatchObject({ appearance: { fontFamily: 'A' } });
    expect(store.getState().settings).toEqual(host.settings);
  });

  it('keeps the newest change shown when an older answer arrives late', async () => {
    const held = host.hold('settings_save');
    const store = await loadedStore();
    const a = store.getState().update(withFont('A'));
    const b = store.getState().update(withFont('B'));
    await host.whenCalled('settings_save', 2);
    const shownB = store.getState().settings;
    held[0].release();
    await a;
    expect(store.getState().settings).toBe(shownB);
    host.override('settings_save', (args) => ({ ...(args.settings as object), stored: true }));
    held[1].release();
    await b;
    expect(store.getState().settings).toMatchObject({ appearance: { fontFamily: 'B' }, stored: true });
  });

  it('restores the previous document after a failed save and shows the host text', async () => {
    const store = await loadedStore();
    const before = store.getState().settings;
    host.fail('settings_save', 'Permissão negada (os error 13)');
    await store.getState().update(withFont('A'));
    expect(store.getState().settings).toBe(before);
    expect(store.getState().error).toBe('Permissão negada (os error 13)');
    i18n.applyLanguage('en-US');
    expect(i18n.t('settings.saveError', { error: store.getState().error })).toBe(
      'Could not save settings: Permissão negada (os error 13)',
    );
    const next = store.getState().update(withFont('B'));
    expect(store.getState().error).toBeNull();
    await next;
  });

  it('lets a later change decide when an earlier save fails after it', async () => {
    const held = host.hold('settings_save');
    const store = await loadedStore();
    const loaded = store.getState().settings;
    const a = store.getState().update(withFont('A'));
    const b = store.getState().update(withFont('B'));
    await host.whenCalled('settings_save', 2);
    const shownB = store.getState().settings;
    host.fail('settings_save', 'disco cheio');
    held[0].release();
    await a;
    expect(store.getState()).toMatchObject({ settings: shownB, error: 'disco cheio' });
    held[1].release();
    await b;
    // Neither change was stored: back to the document the host holds.
    expect(store.getState().settings).toBe(loaded);
  });

  it('shows the stored later change when only the earlier save fails', async () => {
    const held = host.hold('settings_save');
    const store = await loadedStore();
    const a = store.getState().update(withFont('A'));
    const b = store.getState().update(withFont('B'));
    await host.whenCalled('settings_save', 2);
    host.override('settings_save', () => {
      throw new Error('ocupado');
    });
    held[0].release();
    await a;
    host.override('settings_save', (args) => ({ ...(args.settings as object), stored: true }));
    held[1].release();
    await b;
    expect(store.getState().settings).toMatchObject({ appearance: { fontFamily: 'B' }, stored: true });
  });

  it('rolls back to the stored document when an earlier save fails after a later one failed', async () => {
    const held = host.hold('settings_save');
    const store = await loadedStore();
    const loaded = store.getState().settings;
    const a = store.getState().update(withFont('A'));
    const b = store.getState().update(withFont('B'));
    await host.whenCalled('settings_save', 2);
    host.fail('settings_save', 'disco cheio');
    held[1].release();
    await b;
    expect(store.getState().settings).toMatchObject({ appearance: { fontFamily: 'A' } });
    held[0].release();
    await a;
    // A was never stored either: the view must not keep showing it.
    expect(store.getState().settings).toBe(loaded);
    expect(store.getState().error).toBe('disco cheio');
  });

  it('shows what the host stored for an earlier change once a later change was rolled back to it', async () => {
    host.warning = 'w';
    const held = host.hold('settings_save');
    const store = await loadedStore();
    const a = store.getState().update(withFont('A'));
    const b = store.getState().update(withFont('B'));
    await host.whenCalled('settings_save', 2);
    host.fail('settings_save', 'ocupado');
    held[1].release();
    await b;
    host.override('settings_save', (args) => ({ ...(args.settings as object), stored: true }));
    held[0].release();
    await a;
    expect(store.getState()).toMatchObject({
      settings: { appearance: { fontFamily: 'A' }, stored: true },
      warning: null,
      error: 'ocupado',
    });
  });

  it('rolls back cleanly when a change that kept the document fails behind a later one', async () => {
    const held = host.hold('settings_save');
    const store = await loadedStore();
    const loaded = store.getState().settings;
    const same = store.getState().update((d) => d);
    const b = store.getState().update(withFont('B'));
    await host.whenCalled('settings_save', 2);
    host.fail('settings_save', 'ocupado');
    held[0].release();
    await same;
    held[1].release();
    await b;
    expect(store.getState().settings).toBe(loaded);
  });

  it('clears the warning once a save succeeds', async () => {
    host.warning = 'w';
    const store = await loadedStore();
    await store.getState().update(withFont('A'));
    expect(store.getState().warning).toBeNull();
  });

  it('replaces the document on re-detection and keeps it when re-detection fails', async () => {
    host.warning = 'w';
    host.detected = [{ ...profile, id: 'bash', name: 'bash', command: '/bin/bash', source: 'detected' }];
    const store = await loadedStore();
    await store.getState().redetect();
    expect(store.getState().settings?.profiles?.map((p) => p.id)).toEqual(['sh', 'bash']);
    expect(store.getState()).toMatchObject({ warning: null, error: null });

    const before = store.getState().settings;
    host.fail('shells_redetect', 'falha');
    await store.getState().redetect();
    expect(store.getState()).toMatchObject({ settings: before, error: 'falha' });
    store.getState().dismissError();
    expect(store.getState().error).toBeNull();
  });
});
