// The tab bar's gestures: click activates, double click opens the rename field
// (Enter, Escape and blur end it once), the close button and the middle button
// close without activating, and the profile menu lists the profiles.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppContext } from '../../../src/ui/AppContext';
import { TabBar } from '../../../src/chrome/TabBar';
import type { TabsState } from '../../../src/stores/tabs';
import type { StoreApi } from 'zustand/vanilla';
import { I18nextProvider } from 'react-i18next';
import { CATALOG_KEYS_LANGUAGE } from '../../support/catalogText';
import { composeTestApp } from '../../support/testApp';

let tabStore: StoreApi<TabsState>;

function reset() {
  const s = tabStore.getState();
  for (const tab of s.tabs) s.close(tab.id);
  s.setProfiles(
    [
      { id: 'sh', name: 'Shell' },
      { id: 'zsh', name: 'Z' },
    ],
    'sh',
  );
}

function tabs() {
  return tabStore.getState().tabs;
}

describe('tab bar', () => {
  beforeEach(async () => {
    const { app } = composeTestApp();
    // Labels are asked for by their catalog keys.
    await app.i18n.instance.changeLanguage(CATALOG_KEYS_LANGUAGE);
    tabStore = app.tabs;
    reset();
    act(() => {
      for (let i = 0; i < 3; i++) tabStore.getState().create();
    });
    render(
      <I18nextProvider i18n={app.i18n.instance}>
        <AppContext.Provider value={app}>
          <TabBar />
        </AppContext.Provider>
      </I18nextProvider>,
    );
  });
  afterEach(cleanup);

  const items = () => screen.getAllByRole('tab');

  it('activates on click and marks the active tab', () => {
    fireEvent.click(items()[0]);
    expect(tabStore.getState().activeId).toBe(tabs()[0].id);
    expect(items()[0].closest('.tab')!.className).toContain('is-active');
    expect(items()[0].getAttribute('aria-selected')).toBe('true');
  });

  it.each([
    { name: 'Enter applies the text', key: 'Enter', typed: '  Logs ', title: 'Logs', locked: true },
    { name: 'Escape keeps the title', key: 'Escape', typed: 'Logs', title: null, locked: false },
    { name: 'blanks restore the automatic title', key: 'Enter', typed: '   ', title: null, locked: false },
    { name: 'the shown title kept leaves it automatic', key: 'Enter', typed: null, title: null, locked: false },
  ])('rename: $name', ({ key, typed, title, locked }) => {
    const automatic = tabs()[1].defaultTitle;
    fireEvent.doubleClick(items()[1]);
    const field = screen.getByRole('textbox') as HTMLInputElement;
    expect(field.className).toBe('tab__rename');
    expect(field.placeholder).toBe(automatic);
    expect(field.value).toBe(automatic);
    expect(field.maxLength).toBe(60);
    expect(document.activeElement).toBe(field);
    if (typed !== null) fireEvent.change(field, { target: { value: typed } });
    fireEvent.keyDown(field, { key });
    fireEvent.blur(field);
    expect(tabs()[1].title).toBe(title ?? automatic);
    expect(tabs()[1].titleLocked).toBe(locked);
    expect(tabStore.getState().renamingId).toBeNull();
    expect(screen.queryByRole('textbox')).toBeNull();
  });

  it('rename starts with the title the shell gave the tab, and the shell goes on naming it when kept', () => {
    act(() => tabStore.getState().setShellTitle(tabs()[1].id, 'htop'));
    fireEvent.doubleClick(items()[1]);
    const field = screen.getByRole('textbox') as HTMLInputElement;
    expect(field.value).toBe('htop');
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(tabs()[1].titleLocked).toBe(false);
    act(() => tabStore.getState().setShellTitle(tabs()[1].id, 'vim'));
    expect(tabs()[1].title).toBe('vim');
  });

  it('closes with the close button or the middle button without activating', async () => {
    act(() => tabStore.getState().activate(tabs()[2].id));
    const [first, second] = tabs();
    await act(async () => {
      fireEvent.click(items()[0].closest('.tab')!.querySelector('.tab__close')!, { detail: 1 });
    });
    expect(tabs().map((t) => t.id)).not.toContain(first.id);
    await act(async () => {
      fireEvent(items()[0], new MouseEvent('auxclick', { bubbles: true, button: 1 }));
    });
    expect(tabs().map((t) => t.id)).not.toContain(second.id);
    expect(tabs()).toHaveLength(1);
    expect(tabStore.getState().activeId).toBe(tabs()[0].id);
  });

  it('lists the profiles in the profile menu, the default one marked, each with its shortcut', () => {
    fireEvent.click(screen.getByRole('button', { name: 'tabs.openProfile' }));
    const entries = screen.getAllByRole('menuitem').map((item) => item.textContent);
    expect(entries).toEqual(['>_Shell (tabs.default)Ctrl+Shift+1', '>_ZCtrl+Shift+2']);
    fireEvent.click(screen.getAllByRole('menuitem')[1]);
    expect(tabs().at(-1)!.profileId).toBe('zsh');
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
