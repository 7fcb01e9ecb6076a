// Layout accessors: cached reading by section identity, patching and the view toggle.
import { beforeEach, describe, expect, it } from 'vitest';
import { type FakeHost, installFakeHost } from '../../support/fakeHost';
import { selectLayout, setViewMode, toggleViewMode, updateLayout } from '../../../src/stores/layout';
import { createSettingsStore } from '../../../src/stores/settings';

let host: FakeHost;

beforeEach(() => {
  host = installFakeHost(window, { settings: { layout: { sidebarWidth: 999, viewMode: 'grid', extra: true } } });
});

async function loadedStore() {
  const store = createSettingsStore();
  await store.getState().load();
  return store;
}

describe('layout accessors', () => {
  it('returns the same value until the stored section changes', async () => {
    const store = await loadedStore();
    const first = selectLayout(store.getState());
    expect(first).toMatchObject({ sidebarWidth: 220, viewMode: 'grid' });
    await store.getState().update((d) => ({ ...d, language: 'pt-BR' }));
    expect(selectLayout(store.getState())).toBe(first);
    await updateLayout({ tabPosition: 'left' }, store);
    expect(selectLayout(store.getState())).not.toBe(first);
  });

  it('writes the section as read with the patch laid over it', async () => {
    const store = await loadedStore();
    await updateLayout({ sidebarWidth: 300 }, store);
    expect(host.settings.layout).toEqual({ tabPosition: 'top', viewMode: 'grid', gridColumns: 'auto', sidebarWidth: 300 });
  });

  it.each([
    ['grid', 'tabs'],
    ['tabs', 'grid'],
    ['mosaic', 'grid'],
    [undefined, 'grid'],
  ])('toggles %s to %s and saves it', async (stored, expected) => {
    host.settings.layout = stored === undefined ? undefined : { viewMode: stored };
    const store = await loadedStore();
    await toggleViewMode(store);
    expect((host.settings.layout as { viewMode: string }).viewMode).toBe(expected);
  });

  it('sets a view mode', async () => {
    const store = await loadedStore();
    await setViewMode('tabs', store);
    expect(selectLayout(store.getState()).viewMode).toBe('tabs');
  });
});
