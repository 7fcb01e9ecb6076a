// The shells section: the profile list, or in its place the form for one profile. The
// section owns what outlives the form: the missing-executable marks and whether
// re-detection runs. Closing the form gives the focus back to the button that opened it.
import { useLayoutEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import { useBusyControl } from '../../ui/busyControl';
import type { Profile } from '../../bridge/types';
import { useMissingExecutables } from '../shells/executableChecks';
import { ProfileForm } from '../shells/ProfileForm';
import { ProfileList } from '../shells/ProfileList';
import { profilesOf, upsertProfile } from '../shells/listOperations';
import '../shells/shells.css';

/** The form's subject: a new profile (edited null) or an existing one. */
type Editing = { edited: Profile | null };

export function ShellsSection() {
  const { settings, host } = useApp();
  const profiles = profilesOf(useStore(settings, (s) => s.settings));
  const missing = useMissingExecutables(profiles, host.commands.commandsExist);
  const redetecting = useBusyControl<HTMLButtonElement>();
  const [editing, setEditing] = useState<Editing | null>(null);
  const root = useRef<HTMLDivElement>(null);
  // The button to focus once the list is back.
  const returnTo = useRef<string | null>(null);

  useLayoutEffect(() => {
    if (editing || returnTo.current === null) return;
    root.current?.querySelector<HTMLElement>(returnTo.current)?.focus();
    returnTo.current = null;
  }, [editing]);

  // A failure lands in the store's error, which the dialog's banner shows.
  const redetect = () => redetecting.run(() => settings.getState().redetect());

  const open = (edited: Profile | null) => {
    returnTo.current = edited ? `[data-profile-id="${CSS.escape(edited.id)}"] .shells__edit` : '.shells__add';
    setEditing({ edited });
  };

  const save = (profile: Profile) => {
    void settings.getState().update(upsertProfile(profile));
    setEditing(null);
  };

  return (
    <div className="shells" ref={root}>
      {editing ? (
        <ProfileForm edited={editing.edited} profiles={profiles} onSave={save} onCancel={() => setEditing(null)} />
      ) : (
        <ProfileList
          missing={missing}
          redetecting={redetecting.busy}
          redetectButton={redetecting.control}
          onRedetect={() => void redetect()}
          onAdd={() => open(null)}
          onEdit={open}
        />
      )}
    </div>
  );
}
