// The start sequence over the real transport with a fake host: apply-settings runs at
// start, on every new document and every change of the user themes, the first tab opens
// in the start folder, with the launch's command and title, once the settings and the
// user themes are in, a load warning opens
// the settings dialog, and stopping removes what was installed.
import { beforeEach, describe, expect, it } from 'vitest';
import type { HostApi } from '../../../src/bridge/commands';
import type { PageTabs, SavedSession, SettingsDocument, TabLaunch } from '../../../src/bridge/types';
import { askStart, startPage, type StartDeps } from '../../../src/app/startSequence';
import { type ApplyShare, createApplySettings } from '../../../src/app/applySettings';
import { installErrorForwarding } from '../../../src/bridge/errorForwarding';
import type { Translation } from '../../../src/i18n/i18n';
import { readLanguage } from '../../../src/document/readSections';
import { createSettingsStore } from '../../../src/stores/settings';
import { createUiStore } from '../../../src/stores/ui';
import { createThemeStore } from '../../../src/themes/themeStore';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';
import { windowsTerminalScheme } from '../../support/themeFixtures';

let host: FakeHost;
let api: HostApi;
let i18n: Translation;
let firstTab: Promise<string | null>;
let firstLaunch: TabLaunch | null;
let ensureFirstTab: (cwd: string | null, launch: TabLaunch) => void;

const profile = { id: 'sh', name: 'sh', icon: 'terminal', command: '/bin/sh', args: [], env: {}, hidden: false, source: 'custom' as const };

beforeEach(() => {
  ({ host, app: { host: api, i18n } } = composeTestApp({ settings: { profiles: [profile], language: 'es-ES' }, startDir: '/srv' }));
  firstLaunch = null;
  firstTab = new Promise(
    (resolve) =>
      (ensureFirstTab = (cwd, launch) => {
        firstLaunch = launch;
        resolve(cwd);
      }),
  );
});


const languageShare: ApplyShare = (document) => {
  i18n.applyLanguage(readLanguage(document));
};

function deps(more: Partial<StartDeps> = {}): StartDeps {
  return {
    settings: createSettingsStore(api.settings),
    ui: createUiStore(),
    themes: createThemeStore(api.themes, () => 'invalid'),
    startDir: api.app.startDir,
    startTab: api.app.startTab,
    graphicsKnown: () => Promise.resolve(),
    applySettings: createApplySettings([languageShare]),
    installCloseHandler: () => () => {},
    listenOpenTab: () => () => {},
    ensureFirstTab,
    reloadedAfterCrash: false,
    liveTabs: api.session.list,
    restoreTabs: () => {},
    recordTabs: () => () => {},
    restoreOnStart: () => false,
    savedSession: api.session.loadSaved,
    openSaved: () => false,
    keepSession: () => () => {},
    ...more,
  };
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

  it('asks the host everything in one go before any answer, and runs later on the answers asked early', async () => {
    const asked = ['settings_load', 'themes_list', 'app_start_dir', 'app_start_tab'];
    const before = new Map(asked.map((cmd) => [cmd, host.callsOf(cmd).length]));
    const loading = host.hold('settings_load');
    const d = deps();
    const answers = askStart(d);
    await Promise.all(asked.map((cmd) => host.whenCalled(cmd, before.get(cmd)! + 1)));
    expect(loading).toHaveLength(1);
    loading[0].release();
    await answers.settingsLoaded;
    const applied: Array<SettingsDocument | null> = [];
    const stop = startPage({ ...d, applySettings: (document) => applied.push(document) }, answers);
    await expect(firstTab).resolves.toBe('/srv');
    // The document loaded before the sequence ran is the first one applied: no defaults first.
    expect(applied[0]?.profiles).toEqual([profile]);
    for (const cmd of asked) expect(host.callsOf(cmd)).toHaveLength(before.get(cmd)! + 1);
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
    ['the settings load', null],
    ['the settings fail to load', 'settings_load'],
  ])("runs the launch's command under its title in the first tab when %s", async (_name, failing) => {
    if (failing) host.fail(failing, 'falhou');
    host.startTab = { command: ['sh', '-c', 'echo RAN'], title: 'Build' };
    const stop = startPage(deps());
    await firstTab;
    expect(firstLaunch).toEqual({ command: ['sh', '-c', 'echo RAN'], title: 'Build' });
    stop();
  });

  it('opens a plain first tab when the launch gave nothing or cannot be asked', async () => {
    host.fail('app_start_tab', 'falhou');
    const stop = startPage(deps());
    await expect(firstTab).resolves.toBe('/srv');
    expect(firstLaunch).toEqual({});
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

  it('applies defaults at once, then every new document, share by share in order', async () => {
    const seen: Array<[string, SettingsDocument | null]> = [];
    const share = (name: string): ApplyShare => (document) => seen.push([name, document]);
    const d = deps({ applySettings: createApplySettings([share('profiles'), share('behaviour'), languageShare, share('last')]) });
    const stop = startPage(d);
    expect(seen).toEqual([['profiles', null], ['behaviour', null], ['last', null]]);
    await firstTab;
    const loaded = d.settings.getState().settings;
    expect(seen.slice(3).map(([name, doc]) => [name, doc === loaded])).toEqual([
      ['profiles', true], ['behaviour', true], ['last', true],
    ]);
    seen.length = 0;
    d.settings.getState().dismissWarning();
    expect(seen).toEqual([]);
    await d.settings.getState().update((doc) => ({ ...doc, language: 'pt-BR' }));
    // Once for the change shown at once, once for the stored document.
    expect(seen.filter(([name]) => name === 'profiles')).toHaveLength(2);
    expect(document.documentElement.lang).toBe('pt-BR');
    stop();
    seen.length = 0;
    await d.settings.getState().update((doc) => ({ ...doc, language: 'en-US' }));
    expect(seen).toEqual([]);
  });

  it('opens the first tab only once the user themes are listed, and applies again when they change', async () => {
    const listing = host.hold('themes_list');
    let applied = 0;
    const d = deps({ applySettings: createApplySettings([() => (applied += 1)]) });
    let opened = false;
    void firstTab.then(() => (opened = true));
    const stop = startPage(d);
    await new Promise((resolve) => d.settings.subscribe(resolve));
    await host.whenCalled('app_start_dir');
    expect(opened).toBe(false);
    const before = applied;
    host.themes = [{ ...windowsTerminalScheme('Mine'), id: 'mine' }];
    listing[0].release();
    await firstTab;
    // The store changed once (its list was replaced), which applied the settings again.
    expect(applied).toBe(before + 1);
    stop();
  });

  it.each([
    ['the settings load', false],
    ['the settings fail to load', true],
  ])('opens the first tab only once the GPU question is answered, when %s', async (_name, failing) => {
    if (failing) host.fail('settings_load', 'falhou');
    let answer!: () => void;
    const graphics = new Promise<void>((resolve) => (answer = resolve));
    let opened = false;
    void firstTab.then(() => (opened = true));
    const stop = startPage(deps({ graphicsKnown: () => graphics }));
    await host.whenCalled('app_start_dir');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(opened).toBe(false);
    answer();
    await firstTab;
    stop();
  });

  it('opens the first tab when the user themes cannot be listed, and logs the failure', async () => {
    const stopForwarding = installErrorForwarding(window, api.log);
    host.fail('themes_list', 'pasta ilegível');
    const stop = startPage(deps());
    await expect(firstTab).resolves.toBe('/srv');
    await host.whenCalled('log');
    expect(host.logs.map((l) => l.message)).toEqual([expect.stringContaining('pasta ilegível')]);
    stop();
    stopForwarding();
  });

  it('keeps applying when one share fails and logs the failure', async () => {
    const stopForwarding = installErrorForwarding(window, api.log);
    const seen: string[] = [];
    const failing: ApplyShare = () => {
      throw new Error('bad theme');
    };
    const stop = startPage(deps({ applySettings: createApplySettings([failing, () => seen.push('appearance')]) }));
    expect(seen).toEqual(['appearance']);
    await host.whenCalled('log');
    expect(host.logs).toEqual([{ level: 5, message: '[ui] bad theme (:0)' }]);
    stop();
    stopForwarding();
  });

  it('installs the close handler and the open-tab listener, and removes them even when late', async () => {
    const removed: string[] = [];
    let finishClose!: (u: () => void) => void;
    const stop = startPage(
      deps({
        installCloseHandler: () => new Promise((resolve) => (finishClose = resolve)),
        listenOpenTab: () => () => removed.push('open-tab'),
      }),
    );
    await firstTab;
    stop();
    expect(removed).toEqual(['open-tab']);
    finishClose(() => removed.push('close'));
    await firstTab;
    await Promise.resolve();
    expect(removed).toEqual(['open-tab', 'close']);
  });
});

describe('a page loaded again after its process died', () => {
  const shown = (sessionId: string, title: string | null) => ({ sessionId, profileId: 'sh', cwd: null, title, titleLocked: title !== null, command: null });

  it('takes back the tabs whose sessions still run instead of opening a first tab, then keeps the host told', async () => {
    const [a, b, c] = await Promise.all([1, 2, 3].map(() => api.session.spawn('sh', 80, 24, () => {})));
    await api.session.record([shown(c, 'loop'), shown(a, 'top'), shown(b, null)], a);
    host.exit(b, 0);
    const events: string[] = [];
    let restored!: (kept: PageTabs) => void;
    const kept = new Promise<PageTabs>((resolve) => (restored = resolve));
    const stop = startPage(
      deps({
        reloadedAfterCrash: true,
        ensureFirstTab: () => events.push('first tab'),
        restoreTabs: (live) => {
          events.push('restore');
          restored(live);
        },
        recordTabs: () => {
          events.push('record');
          return () => events.push('stop recording');
        },
      }),
    );
    await expect(kept).resolves.toEqual({ tabs: [shown(c, 'loop'), shown(a, 'top')], activeSessionId: a });
    expect(events).toEqual(['restore', 'record']);
    stop();
    expect(events).toEqual(['restore', 'record', 'stop recording']);
  });

  it.each([
    ['no kept session runs any more', false],
    ['the host cannot list them', true],
  ])('opens the first tab in the start folder when %s', async (_name, failing) => {
    const stopForwarding = installErrorForwarding(window, api.log);
    if (failing) host.fail('pty_list', 'falhou');
    const restored: PageTabs[] = [];
    const stop = startPage(deps({ reloadedAfterCrash: true, restoreTabs: (kept) => restored.push(kept) }));
    await expect(firstTab).resolves.toBe('/srv');
    expect(restored).toEqual([]);
    if (failing) {
      await host.whenCalled('log');
      expect(host.logs.map((l) => l.message)).toEqual([expect.stringContaining('falhou')]);
    }
    stop();
    stopForwarding();
  });

  it('is asked only after a crash: an ordinary start opens its first tab without asking', async () => {
    await api.session.spawn('sh', 80, 24, () => {});
    const stop = startPage(deps());
    await firstTab;
    expect(host.calls.map((call) => call.cmd)).not.toContain('pty_list');
    stop();
  });

  describe('the last session', () => {
    const saved: SavedSession = {
      tabs: [{ profileId: 'sh', cwd: '/tmp', title: 'Mine', scrollback: 'old' }],
      activeIndex: 0,
      warning: null,
    };

    it('opens the saved tabs in place of a first tab when the settings ask for it, then keeps it up to date', async () => {
      host.savedSession = saved;
      const events: string[] = [];
      let opened!: (saved: SavedSession) => void;
      const openedWith = new Promise<SavedSession>((resolve) => (opened = resolve));
      const stop = startPage(
        deps({
          restoreOnStart: () => true,
          ensureFirstTab: () => events.push('first tab'),
          openSaved: (last) => {
            events.push('open saved');
            opened(last);
            return true;
          },
          recordTabs: () => {
            events.push('record');
            return () => {};
          },
          keepSession: () => {
            events.push('keep');
            return () => events.push('stop keeping');
          },
        }),
      );
      await expect(openedWith).resolves.toEqual(saved);
      expect(events).toEqual(['open saved', 'record', 'keep']);
      stop();
      expect(events).toEqual(['open saved', 'record', 'keep', 'stop keeping']);
    });

    it.each([
      ['the saved session has no tabs', false],
      ['the host cannot load it', true],
    ])('opens the first tab when %s', async (_name, failing) => {
      const stopForwarding = installErrorForwarding(window, api.log);
      if (failing) host.fail('session_load', 'falhou');
      const stop = startPage(deps({ restoreOnStart: () => true }));
      await expect(firstTab).resolves.toBe('/srv');
      stop();
      stopForwarding();
    });

    it('is not asked for when the settings want one new tab, nor when tabs are taken back after a crash', async () => {
      const first = startPage(deps());
      await firstTab;
      first();
      const id = await api.session.spawn('sh', 80, 24, () => {});
      await api.session.record([shown(id, 'top')], id);
      let restored!: () => void;
      const kept = new Promise<void>((resolve) => (restored = resolve));
      const second = startPage(deps({ reloadedAfterCrash: true, restoreOnStart: () => true, restoreTabs: () => restored() }));
      await kept;
      expect(host.calls.map((call) => call.cmd)).not.toContain('session_load');
      second();
    });
  });
});
