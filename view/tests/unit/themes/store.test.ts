// The theme store and the themes feature over the real transport with the fake host:
// loading, importing (built-in ids, file order, refusals), deleting, and how the current
// theme follows the settings document and the store.
import { beforeEach, describe, expect, it } from 'vitest';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';
import { windowsTerminalScheme } from '../../support/themeFixtures';

let host: FakeHost;
let app: ReturnType<typeof composeTestApp>['app'];

const FILE = '/home/tester/schemes.json';

beforeEach(async () => {
  ({ host, app } = composeTestApp({ settings: {} }));
  app.i18n.applyLanguage('en-US');
});

const store = () => app.themes.store.getState();
const saved = () => host.callsOf('themes_save').map((call) => (call.args.theme as { id: string }).id);

describe('loading', () => {
  it('keeps the stored themes that normalise and do not carry a built-in id, in listing order', async () => {
    host.themes = [
      { ...windowsTerminalScheme('Zeta'), id: 'zeta' },
      { id: 'broken', name: 'Broken', terminal: { background: '#000' } },
      { ...windowsTerminalScheme('Mine, not Nord'), id: 'nord' },
      { ...windowsTerminalScheme('Alpha'), id: 'alpha' },
    ];
    await store().load();
    expect(store().userThemes.map((t) => [t.id, t.name, t.source])).toEqual([
      ['alpha', 'Alpha', 'user'],
      ['zeta', 'Zeta', 'user'],
    ]);
  });

  it('passes a failed listing to the caller and keeps the list', async () => {
    host.fail('themes_list', 'sem acesso');
    await expect(store().load()).rejects.toThrow('sem acesso');
    expect(store().userThemes).toEqual([]);
  });
});

describe('importing a file', () => {
  it('saves the usable schemes one after another in file order, as complete theme documents, then reloads', async () => {
    const { brightWhite: _missing, ...incomplete } = windowsTerminalScheme('Incomplete');
    host.files[FILE] = { schemes: [windowsTerminalScheme('Zulu'), incomplete, windowsTerminalScheme('Alpha')] };
    const imported = await store().importFile(FILE);
    expect(imported.map((t) => t.name)).toEqual(['Zulu', 'Alpha']);
    expect(saved()).toEqual(['zulu', 'alpha']);
    const document = host.callsOf('themes_save')[0].args.theme as Record<string, unknown>;
    expect(Object.keys(document).sort()).toEqual(['id', 'name', 'terminal', 'type', 'ui']);
    expect(document).toMatchObject({ id: 'zulu', name: 'Zulu', type: 'dark', terminal: { magenta: '#75507b' } });
    // Listed again after the saves: the host's order, by file name.
    expect(host.calls.map((c) => c.cmd).slice(-1)).toEqual(['themes_list']);
    expect(store().userThemes.map((t) => t.id)).toEqual(['alpha', 'zulu']);
  });

  it('stores a theme whose id is a built-in one under that id with "-custom"', async () => {
    host.files[FILE] = { schemes: [windowsTerminalScheme('Dracula'), { ...windowsTerminalScheme('Long'), id: 'nord' }] };
    const imported = await store().importFile(FILE);
    expect(imported.map((t) => [t.id, t.name])).toEqual([['dracula-custom', 'Dracula'], ['nord-custom', 'Long']]);
    expect(store().userThemes.map((t) => t.id)).toEqual(['dracula-custom', 'nord-custom']);
  });

  it('lets the later of two schemes with one id win, and replaces a stored theme with that id', async () => {
    host.themes = [{ ...windowsTerminalScheme('Old'), id: 'twin' }];
    host.files[FILE] = { schemes: [{ ...windowsTerminalScheme('First'), id: 'twin' }, { ...windowsTerminalScheme('Second'), id: 'twin' }] };
    await store().importFile(FILE);
    expect(store().userThemes.map((t) => [t.id, t.name])).toEqual([['twin', 'Second']]);
  });

  it('fails with the interface text when the file holds no usable theme, saving nothing', async () => {
    host.files[FILE] = { schemes: [{ name: 'Nothing' }] };
    await expect(store().importFile(FILE)).rejects.toThrow(new Error('the file does not contain a valid theme.'));
    expect(saved()).toEqual([]);
  });

  it('fails with the host text when the file cannot be read', async () => {
    await expect(store().importFile('/nowhere.json')).rejects.toThrow('No such file or directory (os error 2)');
  });

  it('stops at a refused save: the themes saved before stay, the list is not reloaded', async () => {
    host.files[FILE] = { schemes: [windowsTerminalScheme('One'), windowsTerminalScheme('Two'), windowsTerminalScheme('Three')] };
    let count = 0;
    host.override('themes_save', (args) => {
      count += 1;
      if (count === 2) throw new Error('No space left on device (os error 28)');
      host.themes.push(args.theme);
      return null;
    });
    // The composed app lists the themes once as it starts.
    const listed = host.callsOf('themes_list').length;
    await expect(store().importFile(FILE)).rejects.toThrow('No space left on device (os error 28)');
    expect(saved()).toEqual(['one', 'two']);
    expect(host.callsOf('themes_list')).toHaveLength(listed);
    expect(host.themes.map((t) => (t as { id: string }).id)).toEqual(['one']);
  });
});

describe('the current theme', () => {
  const root = () => document.documentElement;

  it('follows the settings document: mode light with light solarized-light shows Solarized Light', async () => {
    app.applySettings({ theme: { mode: 'light', light: 'solarized-light', dark: 'nord' } });
    expect(app.themes.current.getState().current.id).toBe('solarized-light');
    expect(root().style.getPropertyValue('--color-tab-active')).toBe('#fdf6e3');
    // Solarized's blue, a step darker: it stands out at 3:1 from the hovered surface too.
    expect(root().style.getPropertyValue('--color-accent')).toBe('#268bd1');
    expect(root().style.getPropertyValue('--color-text')).toBe('#586b72');
    expect(root().style.colorScheme).toBe('light');
    expect(root().dataset.theme).toBe('light');
    expect(app.terminal.options.appearance().theme).toMatchObject({ background: '#fdf6e3', foreground: '#657b83' });
    await host.whenCalled('window:set_theme');
    expect(host.window.theme).toBe('light');
  });

  it('is still applied when the window refuses the frame theme', async () => {
    host.fail('window:set_theme', 'sem janela');
    app.applySettings({ theme: { selected: 'nord' } });
    await host.whenCalled('window:set_theme');
    expect(root().style.getPropertyValue('--color-background')).toBe(app.themes.current.getState().current.ui.background);
    expect(app.themes.current.getState().current.id).toBe('nord');
  });

  it('picking stores `selected` alone; deleting the theme in use falls back to Tevra Dark without rewriting the setting', async () => {
    // The app asks for the settings as it is composed: the host has them from the start.
    ({ host, app } = composeTestApp({ settings: { theme: { mode: 'light', light: 'solarized-light', dark: 'nord' } } }));
    app.i18n.applyLanguage('en-US');
    host.files[FILE] = windowsTerminalScheme('Mine', '#203040');
    const loaded = new Promise((resolve) => app.settings.subscribe((s) => s.settings && resolve(s)));
    const stop = app.start();
    await loaded;
    expect(app.themes.current.getState().current.id).toBe('solarized-light');

    const [mine] = await store().importFile(FILE);
    await app.themes.select(mine.id);
    expect(host.settings.theme).toEqual({ selected: 'mine' });
    expect(app.themes.current.getState().current.id).toBe('mine');
    expect(root().style.getPropertyValue('--color-tab-active')).toBe('#203040');

    await store().remove('mine');
    expect(app.themes.current.getState().current.id).toBe('tevra-dark');
    expect(root().style.getPropertyValue('--color-tab-active')).toBe('#16181d');
    expect(host.callsOf('settings_save')).toHaveLength(1);
    expect(host.settings.theme).toEqual({ selected: 'mine' });
    stop();
  });
});
