// The start sequence over the real transport with a fake host: apply-settings runs at
// start and on every new document, the first tab opens in the start folder, a load
// warning opens the settings dialog, and stopping removes what was installed.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { app } from '../../../src/bridge/commands';
import { type FakeHost, installFakeHost } from '../../support/fakeHost';
import type { SettingsDocument } from '../../../src/bridge/types';
import {
  type ApplyStep,
  registerApplyHook,
  registerApplyTrigger,
  registerStartParts,
  startPage,
  type StartDeps,
} from '../../../src/app/startSequence';
import { installErrorForwarding } from '../../../src/app/errorForwarding';
import { createSettingsStore } from '../../../src/stores/settings';
import { createUiStore } from '../../../src/stores/ui';

let host: FakeHost;
let undo: Array<() => void> = [];
let firstTab: Promise<string | null>;

const profile = { id: 'sh', name: 'sh', icon: 'terminal', command: '/bin/sh', args: [], env: {}, hidden: false, source: 'custom' as const };

beforeEach(() => {
  host = installFakeHost(window, { settings: { profiles: [profile], language: 'es-ES' }, startDir: '/srv' });
  undo = [];
  firstTab = new Promise((resolve) => undo.push(registerStartParts({ ensureFirstTab: resolve })));
});

afterEach(() => {
  for (const u of undo.reverse()) u();
});

function deps(): StartDeps {
  return { settings: createSettingsStore(), ui: createUiStore(), startDir: app.startDir };
}

describe('start sequence', () => {
  it('opens the first tab in the start folder once the settings are loaded', async () => {
    const d = deps();
    const stop = startPage(d);
    await expect(firstTab).resolves.toBe('/srv');
    expect(d.settings.getState().settings?.profiles).toEqual([profile]);
    expect(d.ui.getState().settingsOpen).toBe(false);
    expect(document.documentElement.lang).toBe('es-ES');
    stop();
  });

  it('opens the settings dialog when the settings came with a warning', async () => {
    host.warning = '/cfg/settings.json: unexpected end of input at line 3 column 1';
    const d = deps();
    const stop = startPage(d);
    await firstTab;
    expect(d.ui.getState().settingsOpen).toBe(true);
    stop();
  });

  it.each([
    ['the settings fail to load', 'settings_load'],
    ['the start folder is not known', 'app_start_dir'],
  ])('opens the first tab with no folder when %s', async (_name, cmd) => {
    host.fail(cmd, 'falhou');
    const d = deps();
    const stop = startPage(d);
    await expect(firstTab).resolves.toBeNull();
    stop();
  });

  it('applies defaults at once, then every new document, in step order', async () => {
    const seen: Array<[ApplyStep, SettingsDocument | null]> = [];
    for (const step of ['bindings', 'appearance', 'behaviour', 'theme', 'profiles'] as ApplyStep[]) {
      undo.push(registerApplyHook(step, (document) => seen.push([step, document])));
    }
    const d = deps();
    const stop = startPage(d);
    expect(seen).toEqual([['theme', null], ['behaviour', null], ['appearance', null], ['bindings', null]]);
    await firstTab;
    const loaded = d.settings.getState().settings;
    expect(seen.slice(4).map(([step, doc]) => [step, doc === loaded])).toEqual([
      ['profiles', true], ['theme', true], ['behaviour', true], ['appearance', true], ['bindings', true],
    ]);
    seen.length = 0;
    d.settings.getState().dismissWarning();
    expect(seen).toEqual([]);
    await d.settings.getState().update((doc) => ({ ...doc, language: 'pt-BR' }));
    // Once for the change shown at once, once for the stored document.
    expect(seen.filter(([step]) => step === 'profiles')).toHaveLength(2);
    expect(document.documentElement.lang).toBe('pt-BR');
    stop();
    seen.length = 0;
    await d.settings.getState().update((doc) => ({ ...doc, language: 'en-US' }));
    expect(seen).toEqual([]);
  });

  it('keeps applying when one share fails and logs the failure', async () => {
    const stopForwarding = installErrorForwarding(window);
    const seen: string[] = [];
    undo.push(registerApplyHook('theme', () => {
      throw new Error('bad theme');
    }));
    undo.push(registerApplyHook('appearance', () => seen.push('appearance')));
    const stop = startPage(deps());
    expect(seen).toEqual(['appearance']);
    await host.whenCalled('log');
    expect(host.logs).toEqual([{ level: 5, message: '[ui] bad theme (:0)' }]);
    stop();
    stopForwarding();
  });

  it('re-applies on a change of a registered store', async () => {
    const themes = createStore<{ n: number }>()(() => ({ n: 0 }));
    undo.push(registerApplyTrigger((rerun) => themes.subscribe(rerun)));
    let runs = 0;
    undo.push(registerApplyHook('theme', () => runs++));
    const stop = startPage(deps());
    themes.setState({ n: 1 });
    expect(runs).toBe(2);
    stop();
    themes.setState({ n: 2 });
    expect(runs).toBe(2);
  });

  it('installs the close handler and the open-tab listener, and removes them even when late', async () => {
    const removed: string[] = [];
    let finishClose!: (u: () => void) => void;
    undo.push(
      registerStartParts({
        installCloseHandler: () => new Promise((resolve) => (finishClose = resolve)),
        listenOpenTab: () => () => removed.push('open-tab'),
      }),
    );
    const stop = startPage(deps());
    await firstTab;
    stop();
    expect(removed).toEqual(['open-tab']);
    finishClose(() => removed.push('close'));
    await firstTab;
    await Promise.resolve();
    expect(removed).toEqual(['open-tab', 'close']);
  });
});
