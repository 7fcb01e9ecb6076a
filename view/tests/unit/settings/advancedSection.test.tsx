// The Advanced section inside the composed app over the fake host: a stored count between
// the steps shows as itself, each field change is one save of the whole `terminal`
// section, and the labels follow the interface language.
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppContext } from '../../../src/ui/AppContext';
import { AdvancedSection } from '../../../src/settings/sections/AdvancedSection';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';

let host: FakeHost;
let app: ReturnType<typeof composeTestApp>['app'];
let stop: () => void;

afterEach(() => {
  cleanup();
  stop();
});

beforeEach(async () => {
  ({ host, app } = composeTestApp({ settings: { terminal: { scrollback: 1500, renderer: 'dom', stale: 1 } } }));
  app.i18n.applyLanguage('en-US');
  let started!: () => void;
  const firstTab = new Promise<void>((resolve) => (started = resolve));
  app.tabs.setState({ ensureOne: () => started() });
  stop = app.start();
  await firstTab;
  render(
    <I18nextProvider i18n={app.i18n.instance}>
      <AppContext.Provider value={app}>
        <AdvancedSection />
      </AppContext.Provider>
    </I18nextProvider>,
  );
});

const scrollback = (name = 'Scrollback') => screen.getByRole('combobox', { name }) as HTMLSelectElement;
const optionTexts = (select: HTMLSelectElement) => [...select.options].map((o) => o.textContent);

describe('advanced section', { timeout: 30000 }, () => {
  it('shows a stored count between the steps as itself, before the steps', () => {
    expect(scrollback().value).toBe('1500');
    expect(optionTexts(scrollback())).toEqual([
      '1,500 lines', '1,000 lines', '5,000 lines', '10,000 lines', '20,000 lines', '50,000 lines', '100,000 lines',
    ]);
    expect((screen.getByRole('combobox', { name: 'Renderer' }) as HTMLSelectElement).value).toBe('dom');
  });

  it('saves each change as one rewrite of the whole terminal section', async () => {
    const user = userEvent.setup();
    await user.selectOptions(scrollback(), '20000');
    await user.click(screen.getByRole('checkbox', { name: 'Screen reader mode' }));
    const saved = host.callsOf('settings_save').map((call) => (call.args.settings as { terminal: unknown }).terminal);
    expect(saved).toEqual([
      { scrollback: 20000, renderer: 'dom', screenReaderMode: false },
      { scrollback: 20000, renderer: 'dom', screenReaderMode: true },
    ]);
    // The stored count is one of the steps now: no extra option.
    expect(optionTexts(scrollback())).toHaveLength(6);
  });

  it('reads its labels in the language switched to', () => {
    act(() => {
      app.i18n.applyLanguage('pt-BR');
    });
    expect(optionTexts(scrollback('Histórico de rolagem')).slice(0, 4)).toEqual(['1.500 linhas', '1.000 linhas', '5.000 linhas', '10.000 linhas']);
    expect(screen.getByRole('checkbox', { name: 'Modo leitor de tela' })).toBeTruthy();
  });
});
