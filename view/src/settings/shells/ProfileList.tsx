// The shells list: the intro, the toolbar (Add profile, Detect again) and one row per
// profile, hidden ones included, with the missing-executable marks. Every list
// operation is saved at once; deleting asks first, and then the focus goes to the row
// now in the deleted one's place (the row before it at the end, Add profile when none).
import { type RefObject, useLayoutEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import { focusIsLost } from '../../ui/Modal';
import type { Profile } from '../../bridge/types';
import { readGeneral } from '../../document/readSections';
import {
  deleteProfile,
  duplicateProfile,
  type ListChange,
  moveProfile,
  profilesOf,
  setDefault,
  toggleHidden,
} from './listOperations';
import { ProfileRow, type RowActions } from './ProfileRow';

export function ProfileList({
  missing,
  redetecting,
  redetectButton,
  onRedetect,
  onAdd,
  onEdit,
}: {
  /** Ids of the profiles whose executable was not found. */
  missing: ReadonlySet<string>;
  redetecting: boolean;
  /** The Detect again button, which has the focus back when re-detection ends. */
  redetectButton: RefObject<HTMLButtonElement | null>;
  onRedetect(): void;
  onAdd(): void;
  onEdit(profile: Profile): void;
}) {
  const { t } = useTranslation();
  const { settings, ui } = useApp();
  const document = useStore(settings, (s) => s.settings);
  const profiles = profilesOf(document);
  const defaultId = readGeneral(document).defaultProfile;

  const change = (listChange: ListChange) => void settings.getState().update(listChange);
  const list = useRef<HTMLUListElement>(null);
  const toolbar = useRef<HTMLDivElement>(null);
  // The place of the profile being deleted, until its row is gone.
  const deleted = useRef<{ id: string; index: number } | null>(null);

  useLayoutEffect(() => {
    const pending = deleted.current;
    if (!pending || profiles.some((profile) => profile.id === pending.id)) return;
    deleted.current = null;
    if (!focusIsLost()) return;
    const rows = list.current?.querySelectorAll<HTMLElement>('.shells__edit') ?? [];
    (rows[Math.min(pending.index, rows.length - 1)] ?? toolbar.current?.querySelector<HTMLElement>('.shells__add'))?.focus();
  }, [profiles]);

  const remove = async (profile: Profile) => {
    const message = t('settings.shells.deleteMessage', { name: profile.name });
    const yes = await ui.getState().askConfirm({
      title: t('settings.shells.deleteTitle'),
      message: profile.source === 'detected' ? `${message} ${t('settings.shells.deleteDetectedNote')}` : message,
      confirmLabel: t('settings.shells.delete'),
      cancelLabel: t('settings.profile.cancel'),
    });
    if (!yes) return;
    deleted.current = { id: profile.id, index: profiles.findIndex((item) => item.id === profile.id) };
    change(deleteProfile(profile.id));
  };

  const actionsFor = (profile: Profile): RowActions => ({
    moveUp: () => change(moveProfile(profile.id, -1)),
    moveDown: () => change(moveProfile(profile.id, 1)),
    setDefault: () => change(setDefault(profile.id)),
    edit: () => onEdit(profile),
    // The suffix in the interface language of the moment of copying.
    duplicate: () => change(duplicateProfile(profile.id, t('settings.shells.copySuffix'))),
    toggleHidden: () => change(toggleHidden(profile.id)),
    remove: () => void remove(profile),
  });

  return (
    <>
      <p className="shells__intro">{t('settings.shells.intro')}</p>
      <div ref={toolbar} className="shells__toolbar">
        <button type="button" className="button button--primary shells__add" onClick={onAdd}>
          {t('settings.shells.add')}
        </button>
        <button ref={redetectButton} type="button" className="button" disabled={redetecting} onClick={onRedetect}>
          {t('settings.shells.redetect')}
        </button>
      </div>
      <ul ref={list} className="shells__list">
        {profiles.map((profile, index) => (
          <ProfileRow
            key={profile.id}
            profile={profile}
            isDefault={profile.id === defaultId}
            missing={missing.has(profile.id)}
            first={index === 0}
            last={index === profiles.length - 1}
            actions={actionsFor(profile)}
          />
        ))}
      </ul>
    </>
  );
}
