// The frame's own controls: the title bar's text, the view toggle (icon, pressed state,
// label and saving), the settings button, and the side bar's parts and handle.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppContext } from '../../../src/ui/AppContext';
import { Sidebar } from '../../../src/chrome/Sidebar';
import { TitleBar } from '../../../src/chrome/TitleBar';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';

let host: FakeHost;
let app: ReturnType<typeof composeTestApp>['app'];

const profile = { id: 'sh', name: 'Shell', icon: 'linux', command: '/bin/sh', args: [], env: {}, hidden: false, source: 'custom' as const };

beforeEach(async () => {
  ({ host, app } = composeTestApp({
    settings: { version: 1, general: { defaultProfile: 'sh', confirmCloseRunning: true }, profiles: [profile], layout: { sidebarWidth: 260 } },
  }));
  await app.settings.getState().load();
  app.tabs.getState().setProfiles([{ id: 'sh', name: 'Shell' }], 'sh');
});
afterEach(cleanup);

function show(element: React.ReactElement) {
  return render(
    <I18nextProvider i18n={app.i18n.instance}>
      <AppContext.Provider value={app}>{element}</AppContext.Provider>
    </I18nextProvider>,
  );
}

describe('title bar', () => {
  it('reads the active tab title before the app name, the app name alone without tabs', () => {
    show(<TitleBar />);
    const title = () => document.querySelector('.title-bar__title')!.textContent;
    expect(title()).toBe('Tevra Terminal');
    act(() => {
      app.tabs.getState().create();
      app.tabs.getState().create();
    });
    expect(title()).toBe('Shell 2 — Tevra Terminal');
    act(() => app.tabs.getState().activate(app.tabs.getState().tabs[0]!.id));
    expect(title()).toBe('Shell — Tevra Terminal');
    const logo = document.querySelector<HTMLImageElement>('.title-bar__logo')!;
    expect([logo.getAttribute('src'), logo.alt, logo.width, logo.height]).toEqual(['/logo.svg', '', 16, 16]);
    for (const part of ['.title-bar', '.title-bar__logo', '.title-bar__title']) {
      expect(document.querySelector(part)!.hasAttribute('data-tevra-drag-region'), part).toBe(true);
    }
  });

  it('the view toggle switches between the views, saved, with its label and pressed state', async () => {
    show(<TitleBar />);
    const toggle = () => document.querySelector<HTMLButtonElement>('.toolbar-group .icon-button[aria-pressed]')!;
    const state = () => ({
      pressed: toggle().getAttribute('aria-pressed'),
      label: toggle().getAttribute('aria-label'),
      title: toggle().title,
    });
    expect(state()).toEqual({ pressed: 'false', label: 'Show all in a grid', title: 'Show all in a grid (Ctrl+Shift+G)' });
    await act(async () => fireEvent.click(toggle()));
    expect(host.settings.layout).toMatchObject({ viewMode: 'grid', sidebarWidth: 260 });
    expect(state()).toEqual({ pressed: 'true', label: 'Show one terminal at a time', title: 'Show one terminal at a time (Ctrl+Shift+G)' });
    await act(async () => fireEvent.click(toggle()));
    expect(host.settings.layout).toMatchObject({ viewMode: 'tabs' });
    expect(toggle().getAttribute('aria-pressed')).toBe('false');
  });

  it('the settings button opens the settings dialog', () => {
    show(<TitleBar />);
    const button = screen.getByRole('button', { name: 'Settings' });
    expect([button.textContent, button.title]).toEqual(['⚙', 'Settings (Ctrl+,)']);
    fireEvent.click(button);
    expect(app.ui.getState().settingsOpen).toBe(true);
  });
});

describe('side bar', () => {
  it.each(['left', 'right'] as const)('on the %s: header, vertical tab list and the handle at the saved width', (side) => {
    act(() => {
      app.tabs.getState().create();
      app.tabs.getState().create();
    });
    show(<Sidebar side={side} />);
    const aside = document.querySelector<HTMLElement>('aside.sidebar')!;
    expect(aside.classList.contains(`sidebar--${side}`)).toBe(true);
    expect(aside.style.width).toBe('260px');
    expect(document.querySelector('.sidebar__header .sidebar__label')!.textContent).toBe('Terminals');
    expect(document.querySelector('.sidebar__header .split-button')).not.toBeNull();
    const list = screen.getByRole('tablist');
    expect(list.getAttribute('aria-orientation')).toBe('vertical');
    expect(list.getAttribute('aria-label')).toBe('Terminals');
    const owned = list.getAttribute('aria-owns')!.split(' ').map((id) => document.getElementById(id)!);
    expect(owned.map((tab) => tab.getAttribute('role'))).toEqual(['tab', 'tab']);
    expect(owned.map((tab) => tab.closest('.tab')!.classList.contains('tab--vertical'))).toEqual([true, true]);
    const handle = screen.getByRole('separator', { name: 'Resize sidebar' });
    expect(handle.tabIndex).toBe(0);
    expect(['aria-valuemin', 'aria-valuemax', 'aria-valuenow'].map((a) => handle.getAttribute(a))).toEqual(['140', '480', '260']);
  });

  it('an arrow key on the handle saves the new width and suppresses the key', async () => {
    show(<Sidebar side="right" />);
    const handle = screen.getByRole('separator');
    let prevented = false;
    await act(async () => {
      prevented = !fireEvent.keyDown(handle, { key: 'ArrowLeft' });
    });
    expect(prevented).toBe(true);
    expect(host.settings.layout).toMatchObject({ sidebarWidth: 270 });
    expect(handle.getAttribute('aria-valuenow')).toBe('270');
    await act(async () => {
      prevented = !fireEvent.keyDown(handle, { key: 'Home' });
    });
    expect(prevented).toBe(false);
    expect(host.settings.layout).toMatchObject({ sidebarWidth: 270 });
  });
});
