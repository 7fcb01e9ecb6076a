// The parts kept out of the page's first script: a key binding opens one before its chunk
// is in (nothing is lost), the loading ahead loads every part, and a chunk that fails to
// load is logged and fetched again at the next need.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { afterEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { App } from '../../../src/app/App';
import { preloadLazyParts, settingsDialogPart } from '../../../src/app/lazyParts';
import { findBarPart } from '../../../src/chrome/TerminalArea';
import { LazyMount, lazyPart } from '../../../src/ui/lazyPart';
import { composeTestApp } from '../../support/testApp';

afterEach(cleanup);

async function startApp() {
  const { app } = composeTestApp({ settings: { language: 'en-US' } });
  let started!: () => void;
  const firstTab = new Promise<void>((resolve) => (started = resolve));
  app.tabs.setState({ ensureOne: () => started() });
  render(<App app={app} />);
  await act(() => firstTab);
  return app;
}

/** The page's uncaught errors from here to the end of the test, kept from the test runner. */
function pageErrors(): unknown[] {
  const errors: unknown[] = [];
  const onError = (event: ErrorEvent) => {
    errors.push(event.error);
    event.preventDefault();
  };
  window.addEventListener('error', onError);
  onTestFinished(() => window.removeEventListener('error', onError));
  return errors;
}

describe('lazy parts', () => {
  // Runs first in this file: no part is loaded before it.
  it('opens the find bar and the settings dialog from their key bindings before their chunks are in', async () => {
    const app = await startApp();
    expect(findBarPart.loaded()).toBeNull();
    expect(settingsDialogPart.loaded()).toBeNull();

    await userEvent.keyboard('{Control>}{Shift>}F{/Shift}{/Control}');
    expect(app.ui.getState().searchOpen).toBe(true);
    await act(() => findBarPart.preload());
    expect(screen.getByRole('textbox', { name: /find/i })).toBe(document.activeElement);
    await userEvent.keyboard('{Escape}');

    expect(app.ui.getState().searchOpen).toBe(false);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: ',', code: 'Comma', ctrlKey: true });
    expect(app.ui.getState().settingsOpen).toBe(true);
    await act(() => settingsDialogPart.preload());
    expect(screen.getByRole('dialog', { name: 'Settings' })).toBeTruthy();
  });

  it('loads every part ahead when the page is next idle', async () => {
    const idle: (() => void)[] = [];
    const load = vi.spyOn(settingsDialogPart, 'preload');
    const loadFind = vi.spyOn(findBarPart, 'preload');
    preloadLazyParts({ requestIdleCallback: (callback: () => void) => idle.push(callback) } as never);
    expect(load).not.toHaveBeenCalled();
    idle.forEach((callback) => callback());
    await vi.waitFor(() => expect(loadFind).toHaveBeenCalledOnce());
    expect(load).toHaveBeenCalledOnce();
    load.mockRestore();
    loadFind.mockRestore();
  });

  it('logs a chunk that fails to load and fetches it again at the next need', async () => {
    const errors = pageErrors();
    const failure = new Error('chunk not served');
    const load = vi.fn<() => Promise<() => ReactElement>>().mockRejectedValueOnce(failure).mockResolvedValue(() => <p>loaded part</p>);
    const part = lazyPart(load);
    const view = render(<LazyMount part={part} needed={true} props={{}} />);
    await act(() => part.preload());
    expect(errors).toEqual([failure]);
    expect(screen.queryByText('loaded part')).toBeNull();

    view.rerender(<LazyMount part={part} needed={false} props={{}} />);
    view.rerender(<LazyMount part={part} needed={true} props={{}} />);
    await act(() => part.preload());
    expect(screen.getByText('loaded part')).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('reports no failed load ahead; the next need loads again and reports its own failure', async () => {
    const errors = pageErrors();
    const failure = new Error('page going away');
    const load = vi.fn<() => Promise<() => ReactElement>>().mockRejectedValue(failure);
    const part = lazyPart(load);
    await part.preload(true);
    expect(errors).toEqual([]);
    await part.preload();
    expect(errors).toEqual([failure]);
    expect(load).toHaveBeenCalledTimes(2);
  });
});
