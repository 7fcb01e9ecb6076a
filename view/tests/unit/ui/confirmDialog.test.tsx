// The confirm dialog in its modal frame: focus, keys, the overlay, and a question
// asked over the settings dialog.
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { AppContext } from '../../../src/ui/AppContext';
import { ConfirmDialog } from '../../../src/ui/ConfirmDialog';
import { SettingsDialog } from '../../../src/settings/SettingsDialog';
import { createUiStore } from '../../../src/stores/ui';
import { giveElementsBoxes } from '../../support/layoutBoxes';
import { composeTestApp } from '../../support/testApp';

afterEach(cleanup);
let removeBoxes: () => void;
beforeAll(() => {
  removeBoxes = giveElementsBoxes();
});
afterAll(() => removeBoxes());

const request = { title: 'Close terminal?', message: 'line 1\nline 2', confirmLabel: 'Close', cancelLabel: 'Cancel' };

function ask(store = createUiStore()) {
  render(<ConfirmDialog store={store} />);
  let answer!: Promise<boolean>;
  act(() => {
    answer = store.getState().askConfirm(request);
  });
  return { store, answer };
}

/** Shows the settings dialog of a test app, open; returns the app's UI store. */
function openSettingsDialog() {
  const { app } = composeTestApp();
  render(
    <AppContext.Provider value={app}>
      <SettingsDialog />
    </AppContext.Provider>,
  );
  act(() => app.ui.getState().openSettings());
  return app.ui;
}

describe('confirm dialog', () => {
  it('shows the question with the confirm button focused', () => {
    ask();
    const dialog = screen.getByRole('dialog', { name: 'Close terminal?' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.classList.contains('modal--confirm')).toBe(true);
    expect(dialog.querySelector('.modal__message')?.textContent).toBe('line 1\nline 2');
    const buttons = [...dialog.querySelectorAll('button')].map((b) => [b.className, b.textContent]);
    expect(buttons).toEqual([['button', 'Cancel'], ['button button--danger', 'Close']]);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Close' }));
  });

  it.each([
    ['Escape', false, async () => userEvent.keyboard('{Escape}')],
    ['a press on the overlay', false, async () => userEvent.pointer({ keys: '[MouseLeft>]', target: document.querySelector('.modal-overlay')! })],
    ['Cancel', false, async () => userEvent.click(screen.getByRole('button', { name: 'Cancel' }))],
    ['the confirm button', true, async () => userEvent.click(screen.getByRole('button', { name: 'Close' }))],
  ] as const)('%s answers %s', async (_name, expected, act) => {
    const { store, answer } = ask();
    await act();
    await expect(answer).resolves.toBe(expected);
    expect(store.getState().confirm).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('does not close on a press inside the box', async () => {
    const { store } = ask();
    await userEvent.pointer({ keys: '[MouseLeft>]', target: screen.getByRole('dialog') });
    expect(store.getState().confirm).not.toBeNull();
  });

  it('keeps Tab and Shift+Tab inside the box', async () => {
    ask();
    const cancel = screen.getByRole('button', { name: 'Cancel' });
    const confirm = screen.getByRole('button', { name: 'Close' });
    await userEvent.tab();
    expect(document.activeElement).toBe(cancel);
    await userEvent.tab({ shift: true });
    expect(document.activeElement).toBe(confirm);
    await userEvent.tab({ shift: true });
    expect(document.activeElement).toBe(cancel);
  });

  it('closes alone on Escape when shown over the settings dialog', async () => {
    const store = openSettingsDialog();
    const { answer } = ask(store);
    await userEvent.keyboard('{Escape}');
    await expect(answer).resolves.toBe(false);
    expect(store.getState().settingsOpen).toBe(true);
    await userEvent.keyboard('{Escape}');
    expect(store.getState().settingsOpen).toBe(false);
  });

  it('gives the focus to the dialog below when the control that asked is gone', async () => {
    const store = openSettingsDialog();
    // Stands for a list row's Delete button, which the confirmed change removes.
    const asking = document.createElement('button');
    document.querySelector('.settings__content')!.append(asking);
    asking.focus();
    const { answer } = ask(store);
    asking.remove();
    await userEvent.click(screen.getByRole('button', { name: 'Close' }));
    await answer;
    expect(document.activeElement).toBe(document.querySelector('.modal--settings'));
    await userEvent.keyboard('{Escape}');
    expect(store.getState().settingsOpen).toBe(false);
  });
});
