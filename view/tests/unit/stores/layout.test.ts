// Layout accessors: cached reading by section identity, patching and the view toggle.
import { beforeEach, describe, expect, it } from 'vitest';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';

let host: FakeHost;
let app: ReturnType<typeof composeTestApp>['app'];

const profile = { id: 'sh', name: 'sh', icon: 'terminal', command: '/bin/sh', args: [], env: {}, hidden: false, source: 'custom' as const };

function compose(layout: unknown) {
  ({ host, app } = composeTestApp({
    settings: { version: 1, general: { defaultProfile: 'sh', confirmCloseRunning: true }, profiles: [profile], layout },
  }));
  return app.settings.getState().load();
}

describe('layout accessors', () => {
  beforeEach(() => compose({ sidebarWidth: 999, viewMode: 'grid', extra: true }));

  it('returns the same value until something in the stored section changes', async () => {
    const first = app.layout.read();
    expect(first).toMatchObject({ sidebarWidth: 220, viewMode: 'grid' });
    await app.settings.getState().update((d) => ({ ...d, language: 'pt-BR' }));
    expect(app.layout.read()).toBe(first);
    await app.layout.update({ tabPosition: 'left' });
    expect(app.layout.read()).not.toBe(first);
    expect(app.layout.read().tabPosition).toBe('left');
  });

  it('writes the section as read with the patch laid over it', async () => {
    await app.layout.update({ sidebarWidth: 300 });
    expect(host.settings.layout).toEqual({ tabPosition: 'top', viewMode: 'grid', gridColumns: 'auto', sidebarWidth: 300 });
  });

  it.each([
    ['grid', 'tabs'],
    ['tabs', 'grid'],
    ['mosaic', 'grid'],
    [undefined, 'grid'],
  ])('toggles %s to %s and saves it', async (stored, expected) => {
    await compose(stored === undefined ? undefined : { viewMode: stored });
    await app.layout.toggleViewMode();
    expect((host.settings.layout as { viewMode: string }).viewMode).toBe(expected);
  });
});
