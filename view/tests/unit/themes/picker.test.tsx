// The theme picker inside the composed app over the fake host: its groups and cards,
// choosing, deleting after asking, and the import flow's dialog, button and status line.
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppContext } from '../../../src/ui/AppContext';
import { ConfirmDialog } from '../../../src/ui/ConfirmDialog';
import { ThemePicker } from '../../../src/themes/ThemePicker';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';
import { windowsTerminalScheme } from '../../support/themeFixtures';

let host: FakeHost;
let app: ReturnType<typeof composeTestApp>['app'];
let stop: () => void;

afterEach(() => {
  cleanup();
  stop();
});

beforeEach(async () => {
  ({ host, app } = composeTestApp({
    settings: { theme: { selected: 'mine' } },
    themes: [{ ...windowsTerminalScheme('Mine', '#fafafa'), id: 'mine' }],
  }));
  app.i18n.applyLanguage('en-US');
  // The start sequence applies every change; no terminal here, the first tab is only noted.
  let started!: () => void;
  const firstTab = new Promise<void>((resolve) => (started = resolve));
  app.tabs.setState({ ensureOne: () => started() });
  stop = app.start();
  await firstTab;
  render(
    <I18nextProvider i18n={app.i18n.instance}>
      <AppContext.Provider value={app}>
        <ThemePicker />
        <ConfirmDialog store={app.ui} />
      </AppContext.Provider>
    </I18nextProvider>,
  );
});

const cardNames = (group: string) =>
  within(screen.getByRole('radiogroup', { name: group }))
    .getAllByRole('radio')
    .map((radio) => radio.querySelector('.theme-card__name')!.textContent);

// Rendering every card in jsdom is slow on a busy machine.
describe('theme picker', { timeout: 30000 }, () => {
  it('groups the themes by type, built-ins first, and checks the current one', () => {
    expect(screen.getByRole('heading', { name: 'Theme' })).toBeTruthy();
    expect(cardNames('Dark')).toEqual(['Tevra Dark', 'Dracula', 'One Half Dark', 'Solarized Dark', 'Nord']);
    expect(cardNames('Light')).toEqual(['Tevra Light', 'One Half Light', 'Solarized Light', 'Mine']);
    const checked = screen.getAllByRole('radio', { checked: true });
    expect(checked.map((radio) => radio.textContent)).toEqual(['user ~/tevra $ lsMineImported']);
    // Only the imported theme can be deleted; its button names it.
    expect(screen.getAllByRole('button', { name: /^Delete theme/ }).map((b) => [b.getAttribute('aria-label'), b.title, b.textContent])).toEqual([
      ['Delete theme: Mine', 'Delete theme', '×'],
    ]);
  });

  it('draws each preview in the theme\'s own colours', () => {
    const nord = screen.getByText('Nord').closest('[role=radio]')!;
    const preview = nord.querySelector<HTMLElement>('.theme-card__preview')!;
    expect([preview.style.background, preview.style.color]).toEqual(['rgb(46, 52, 64)', 'rgb(216, 222, 233)']);
    const swatches = [...nord.querySelectorAll<HTMLElement>('.theme-card__swatch')].map((s) => s.style.background);
    expect(swatches).toEqual(['rgb(191, 97, 106)', 'rgb(163, 190, 140)', 'rgb(235, 203, 139)', 'rgb(129, 161, 193)', 'rgb(180, 142, 173)', 'rgb(136, 192, 208)']);
  });

  it('saves a chosen card as `selected` alone; arrow keys choose the next card of the group', async () => {
    await userEvent.click(screen.getByRole('radio', { name: /Dracula/ }));
    expect(host.settings.theme).toEqual({ selected: 'dracula' });
    expect(screen.getByRole('radio', { name: /Dracula/ }).getAttribute('aria-checked')).toBe('true');
    await userEvent.keyboard('{ArrowRight}');
    expect(host.settings.theme).toEqual({ selected: 'one-half-dark' });
    expect(document.activeElement).toBe(screen.getByRole('radio', { name: /One Half Dark/ }));
  });

  it('deletes an imported theme only after asking; the page falls back to Tevra Dark', async () => {
    await userEvent.click(screen.getByRole('button', { name: 'Delete theme: Mine' }));
    const question = screen.getByRole('dialog', { name: 'Delete theme?' });
    expect(question.textContent).toContain('The theme "Mine" will be deleted.');
    await userEvent.click(within(question).getByRole('button', { name: 'Cancel' }));
    expect(host.callsOf('themes_delete')).toHaveLength(0);

    await userEvent.click(screen.getByRole('button', { name: 'Delete theme: Mine' }));
    await userEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await act(() => host.whenCalled('themes_list', 2));
    expect(cardNames('Light')).not.toContain('Mine');
    expect(app.themes.current.getState().current.id).toBe('tevra-dark');
    expect(screen.getByRole('radio', { name: /Tevra Dark/ }).getAttribute('aria-checked')).toBe('true');
  });

  it('shows a refused deletion in the status line and keeps the list', async () => {
    host.fail('themes_delete', 'Permission denied (os error 13)');
    await userEvent.click(screen.getByRole('button', { name: 'Delete theme: Mine' }));
    await userEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    const status = await screen.findByText('Permission denied (os error 13)');
    expect(status.getAttribute('role')).toBe('status');
    expect(status.classList.contains('theme-picker__status--error')).toBe(true);
    expect(cardNames('Light')).toContain('Mine');
  });

  it('opens the native dialog for one json file; a cancel ends there', async () => {
    host.dialogAnswers.push(null);
    await userEvent.click(screen.getByRole('button', { name: 'Import theme…' }));
    await act(() => host.whenCalled('dialog:open'));
    expect(host.callsOf('dialog:open')[0].args).toEqual({
      multiple: false,
      directory: false,
      filters: [{ name: 'Themes', extensions: ['json'] }],
    });
    expect(host.callsOf('themes_read_file')).toHaveLength(0);
    expect(screen.getByRole('status').textContent).toBe('');
    expect(screen.getByText(/^Tevra Terminal JSON file or Windows Terminal color scheme/)).toBeTruthy();
  });

  it('keeps the button disabled for the whole import, then selects the theme and reports it', async () => {
    host.files['/tmp/one.json'] = windowsTerminalScheme('Ocean', '#002040');
    host.dialogAnswers.push('/tmp/one.json');
    const saves = host.hold('themes_save');
    const button = screen.getByRole('button', { name: 'Import theme…' });
    await userEvent.click(button);
    await act(() => host.whenCalled('themes_save'));
    expect((button as HTMLButtonElement).disabled).toBe(true);
    host.unhold('themes_save');
    act(() => saves[0].release());
    const status = await screen.findByText('Theme imported: Ocean');
    expect(status.classList.contains('theme-picker__status--success')).toBe(true);
    expect((button as HTMLButtonElement).disabled).toBe(false);
    expect(host.settings.theme).toEqual({ selected: 'ocean' });
    expect(screen.getByRole('radio', { name: /Ocean/ }).getAttribute('aria-checked')).toBe('true');
  });

  it('reports a file without a usable theme in the interface language, and clears the line on the next import', async () => {
    host.files['/tmp/bad.json'] = { schemes: [{ name: 'Half' }] };
    host.dialogAnswers.push('/tmp/bad.json', null);
    const button = screen.getByRole('button', { name: 'Import theme…' });
    await userEvent.click(button);
    await screen.findByText('Could not import: the file does not contain a valid theme.');
    await userEvent.click(button);
    expect(screen.getByRole('status').textContent).toBe('');
  });
});
