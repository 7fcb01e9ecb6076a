// The root view in a page with a fake host: it starts, loads the settings and shows the
// load warning in the settings dialog; no text outside the catalogs is drawn.
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { App } from '../../../src/app/App';
import { composeTestApp } from '../../support/testApp';
import { CATALOG_KEYS_LANGUAGE, expectOnlyCatalogText } from '../../support/catalogText';
import { createBuiltinThemes } from '../../../src/themes/builtins';
import { settingsDialogPart } from '../../../src/app/lazyParts';

// Theme names and the theme cards' sample prompt are the same in every language.
const THEME_TEXTS = [...createBuiltinThemes().map((theme) => theme.name), 'user', '~/tevra', '$ ls'];

afterEach(cleanup);

const WARNING = '/home/u/.config/TevraTerminal/settings.json: syntax error while parsing value at line 1, column 5';

async function startApp(onSave: 'backup' | 'refuse' = 'backup') {
  const { host, app } = composeTestApp({ warning: WARNING, onSave, settings: { language: 'en-US' } });
  let started!: () => void;
  const firstTab = new Promise<void>((resolve) => (started = resolve));
  // No terminal here: the first tab is only noted.
  app.tabs.setState({ ensureOne: () => started() });
  const view = render(<App app={app} />);
  await act(() => firstTab);
  // The dialog opens once its chunk is in.
  await act(() => settingsDialogPart.preload());
  return { host, view, settingsStore: app.settings, uiStore: app.ui, i18n: app.i18n };
}

describe('App', () => {
  it.each([
    ['backup', 'the original file will be kept as settings.json.bak', 'no backup'],
    ['refuse', 'no backup of it can be kept: changes will not be saved', 'settings.json.bak'],
  ] as const)('shows the load warning of the settings in the settings dialog, promising what a save does (%s)', async (onSave, promise, never) => {
    const { settingsStore } = await startApp(onSave);
    const dialog = screen.getByRole('dialog', { name: 'Settings' });
    const banner = within(dialog).getByRole('alert');
    expect(banner.classList.contains('banner--warning')).toBe(true);
    expect(banner.textContent).toContain('The settings file could not be read, so the defaults are in use.');
    expect(banner.textContent).toContain(promise);
    expect(banner.textContent).not.toContain(never);
    expect(banner.querySelector('.banner__detail')?.textContent).toBe(WARNING);
    await userEvent.click(within(banner).getByRole('button', { name: 'Dismiss' }));
    expect(settingsStore.getState().warning).toBeNull();
    expect(within(dialog).queryByRole('alert')).toBeNull();
  });

  it('draws only catalog texts', async () => {
    const { settingsStore, uiStore, i18n } = await startApp();
    await act(() => i18n.instance.changeLanguage(CATALOG_KEYS_LANGUAGE));
    act(() => {
      settingsStore.setState({ error: 'falha ao gravar' });
      void uiStore.getState().askConfirm({
        title: i18n.t('closeConfirm.title'),
        message: i18n.t('closeConfirm.message'),
        confirmLabel: i18n.t('closeConfirm.confirm'),
        cancelLabel: i18n.t('closeConfirm.cancel'),
      });
    });
    try {
      // A tooltip adds the shortcut's display form, which is the same in every language.
      expectOnlyCatalogText(document.body, [WARNING, 'falha ao gravar', '×', '⚙', 'tabs.new (Ctrl+Shift+T)', 'layout.showGrid (Ctrl+Shift+G)', 'tabs.settings (Ctrl+,)', ...THEME_TEXTS]);
      expect(screen.getByRole('dialog', { name: 'closeConfirm.title' })).toBeTruthy();
    } finally {
      act(() => uiStore.getState().answerConfirm(false));
    }
  });
});
