// The operations on the profile list: each a pure function from a settings document to
// a new one (the document given is left as it is), applied through the settings
// store's update.
import type { Profile, SettingsDocument } from '../../bridge/types';
import { newProfileId } from './newProfileId';

export type ListChange = (document: SettingsDocument) => SettingsDocument;

export function profilesOf(document: SettingsDocument | null | undefined): Profile[] {
  return document?.profiles ?? [];
}

/** The profiles offered in menus and shortcuts: those not hidden, in order. */
export function visibleProfiles(document: SettingsDocument | null | undefined): Profile[] {
  return profilesOf(document).filter((p) => !p.hidden);
}

const withProfiles = (document: SettingsDocument, profiles: Profile[]): SettingsDocument => ({ ...document, profiles });

export const setDefault =
  (id: string): ListChange =>
  (document) => ({ ...document, general: { ...document.general, defaultProfile: id } });

/** Replaces the profile with the same id where it stands, or appends it. */
export const upsertProfile =
  (profile: Profile): ListChange =>
  (document) => {
    const profiles = profilesOf(document);
    const at = profiles.findIndex((p) => p.id === profile.id);
    if (at < 0) return withProfiles(document, [...profiles, profile]);
    return withProfiles(
      document,
      profiles.map((p, index) => (index === at ? profile : p)),
    );
  };

export const deleteProfile =
  (id: string): ListChange =>
  (document) =>
    withProfiles(
      document,
      profilesOf(document).filter((p) => p.id !== id),
    );

export const toggleHidden =
  (id: string): ListChange =>
  (document) =>
    withProfiles(
      document,
      profilesOf(document).map((p) => (p.id === id ? { ...p, hidden: !p.hidden } : p)),
    );

/** One place up (-1) or down (+1); nothing at either end. */
export const moveProfile =
  (id: string, step: -1 | 1): ListChange =>
  (document) => {
    const profiles = profilesOf(document);
    const from = profiles.findIndex((p) => p.id === id);
    const to = from + step;
    if (from < 0 || to < 0 || to >= profiles.length) return document;
    const moved = [...profiles];
    [moved[from], moved[to]] = [moved[to], moved[from]];
    return withProfiles(document, moved);
  };

/** A visible custom copy right after the profile, named with copySuffix (the
 * localized "(copy)"), with an id of its own. */
export const duplicateProfile =
  (id: string, copySuffix: string): ListChange =>
  (document) => {
    const profiles = profilesOf(document);
    const at = profiles.findIndex((p) => p.id === id);
    if (at < 0) return document;
    const original = profiles[at];
    const name = `${original.name} ${copySuffix}`;
    const copy: Profile = {
      ...original,
      id: newProfileId(name, profiles),
      name,
      args: [...original.args],
      env: { ...original.env },
      hidden: false,
      source: 'custom',
    };
    return withProfiles(document, [...profiles.slice(0, at + 1), copy, ...profiles.slice(at + 1)]);
  };
