// The list operations and the new-id rule, each a pure change of the settings document.
import { describe, expect, it } from 'vitest';
import type { Profile, SettingsDocument } from '../../../../src/bridge/types';
import { applyProfiles } from '../../../../src/app/applySettings';
import { newProfileId } from '../../../../src/settings/shells/newProfileId';
import { createTabStore } from '../../../../src/stores/tabs';
import {
  deleteProfile,
  duplicateProfile,
  moveProfile,
  setDefault,
  toggleHidden,
  upsertProfile,
  visibleProfiles,
} from '../../../../src/settings/shells/listOperations';

function profile(id: string, more: Partial<Profile> = {}): Profile {
  return { id, name: id, icon: 'terminal', command: `/bin/${id}`, args: [], env: {}, hidden: false, source: 'custom', ...more };
}

const ids = (document: SettingsDocument) => (document.profiles ?? []).map((p) => p.id);

function documentOf(...profiles: Profile[]): SettingsDocument {
  return { version: 1, general: { defaultProfile: profiles[0]?.id, confirmCloseRunning: true }, profiles };
}

describe('new profile ids', () => {
  it.each([
    ['Cmd', ['cmd'], 'cmd-2'],
    ['Cmd', ['cmd', 'cmd-2', 'cmd-4'], 'cmd-3'],
    ['Cmd', ['powershell'], 'cmd'],
    ['%$#!', [], 'perfil'],
    ['  ', ['perfil'], 'perfil-2'],
    ['PowerShell (copy)', ['powershell'], 'powershell-copy'],
    ['PowerShell (copy)', ['powershell', 'powershell-copy'], 'powershell-copy-2'],
    ['Übersicht Ñandú', [], 'ubersicht-nandu'],
  ])('%j with %j taken gives %j', (name, taken, id) => {
    expect(newProfileId(name, taken.map((t) => ({ id: t })))).toBe(id);
  });
});

describe('list operations', () => {
  const a = profile('a');
  const b = profile('b', { source: 'detected', args: ['-l'], env: { X: '1' }, cwd: '~/src' });
  const c = profile('c', { hidden: true });
  const start = documentOf(a, b, c);

  it('leave the document given as it was', () => {
    const before = JSON.stringify(start);
    for (const change of [setDefault('b'), upsertProfile(profile('d')), deleteProfile('a'), toggleHidden('a'), moveProfile('b', -1), duplicateProfile('b', '(copy)')]) {
      change(start);
    }
    expect(JSON.stringify(start)).toBe(before);
  });

  it('set the default and keep the rest of general', () => {
    const changed = setDefault('b')({ ...start, general: { defaultProfile: 'a', fontTweak: 1 } });
    expect(changed.general).toEqual({ defaultProfile: 'b', fontTweak: 1 });
  });

  it('upsert in place or at the end', () => {
    expect(upsertProfile(profile('b', { name: 'Bee' }))(start).profiles?.map((p) => p.name)).toEqual(['a', 'Bee', 'c']);
    expect(ids(upsertProfile(profile('d'))(start))).toEqual(['a', 'b', 'c', 'd']);
  });

  it('delete any profile, the default included', () => {
    expect(ids(deleteProfile('a')(start))).toEqual(['b', 'c']);
    expect(ids(deleteProfile('nobody')(start))).toEqual(['a', 'b', 'c']);
  });

  it('toggle hidden both ways', () => {
    expect(toggleHidden('a')(start).profiles?.map((p) => p.hidden)).toEqual([true, false, true]);
    expect(toggleHidden('c')(start).profiles?.map((p) => p.hidden)).toEqual([false, false, false]);
  });

  it.each([
    ['a', -1, ['a', 'b', 'c']],
    ['c', 1, ['a', 'b', 'c']],
    ['a', 1, ['b', 'a', 'c']],
    ['c', -1, ['a', 'c', 'b']],
    ['nobody', 1, ['a', 'b', 'c']],
  ] as const)('move %s by %i', (id, step, order) => {
    expect(ids(moveProfile(id, step)(start))).toEqual(order);
  });

  it('make a visible profile moved to the top the target of tab.newWithProfile.1', () => {
    // The shortcuts open the tab store's profiles by position (keybindings/dispatcher.ts).
    const tabs = createTabStore();
    applyProfiles(tabs, moveProfile('b', -1)(start));
    expect(tabs.getState().profiles.map((p) => p.id)).toEqual(['b', 'a']);
    // Hidden profiles take no place: with c hidden on top, a is the first.
    applyProfiles(tabs, documentOf(c, a));
    expect(visibleProfiles(documentOf(c, a)).map((p) => p.id)).toEqual(['a']);
    expect(tabs.getState().profiles[0].id).toBe('a');
  });

  it('duplicate right after the copied profile as a visible custom copy with its own id', () => {
    const copied = duplicateProfile('b', '(copy)')(start);
    expect(ids(copied)).toEqual(['a', 'b', 'b-copy', 'c']);
    const copy = copied.profiles![2];
    expect(copy).toEqual({ ...b, id: 'b-copy', name: 'b (copy)', source: 'custom' });
    expect(copy.args).not.toBe(b.args);
    expect(copy.env).not.toBe(b.env);
    // Copies of copies are numbered against every profile.
    expect(ids(duplicateProfile('b', '(copy)')(copied))).toEqual(['a', 'b', 'b-copy-2', 'b-copy', 'c']);
  });

  it('duplicate the last profile to the end, and a hidden one as a visible copy', () => {
    const copied = duplicateProfile('c', '(cópia)')(start);
    expect(ids(copied)).toEqual(['a', 'b', 'c', 'c-copia']);
    expect(copied.profiles![3]).toMatchObject({ name: 'c (cópia)', hidden: false, source: 'custom' });
  });
});
