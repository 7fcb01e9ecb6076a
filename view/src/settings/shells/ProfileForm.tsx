// The form that creates or edits one profile. Required messages show only after a
// first attempt to save; the executable's not-found warning never blocks saving. Enter
// in a one-line field saves (the form's submit). Escape goes back to the list, not out of
// the dialog, and asks first when the form holds changes.
import { type FormEvent, type KeyboardEvent, useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useApp } from '../../ui/AppContext';
import { reportUncaught } from '../../bridge/errorForwarding';
import type { Profile } from '../../bridge/types';
import type { OpenDialogOptions } from '../../bridge/window';
import { ICON_IDS, ProfileIcon } from '../../ui/ProfileIcon';
import { useExecutableCheck } from './executableChecks';
import { blankFields, fieldsOf, type ProfileFields, profileFrom } from './profileDraft';
import { type FieldNote, TextField } from './TextField';

const NAME_MAX_LENGTH = 60;

// How a path to the user's home folder starts on this platform.
const HOME_FOLDER_FORM = '~';

/** The dialog's single answer: a path, or null when the user cancelled. */
function firstPath(chosen: string | string[] | null): string | null {
  return Array.isArray(chosen) ? (chosen[0] ?? null) : chosen;
}

export function ProfileForm({
  edited,
  profiles,
  onSave,
  onCancel,
}: {
  /** The profile edited, or null for a new one. */
  edited: Profile | null;
  /** Every profile of the list (a new id must differ from all of them). */
  profiles: readonly Profile[];
  onSave(profile: Profile): void;
  onCancel(): void;
}) {
  const { t } = useTranslation();
  const { host, window, ui } = useApp();
  const [initial] = useState(() => fieldsOf(edited));
  const [fields, setFields] = useState(initial);
  const [submitted, setSubmitted] = useState(false);
  const check = useExecutableCheck(host.commands.commandsExist);
  const id = useId();

  const set = <K extends keyof ProfileFields>(key: K, value: ProfileFields[K]) =>
    setFields((current) => ({ ...current, [key]: value }));
  const setCommand = (text: string) => {
    set('command', text);
    check.changed(text);
  };

  const browse = async (options: OpenDialogOptions, chosen: (path: string) => void) => {
    try {
      const path = firstPath(await window.openDialog({ multiple: false, ...options }));
      if (path) chosen(path);
    } catch (error) {
      reportUncaught(error);
    }
  };

  const blank = blankFields(fields);
  const nameInvalid = submitted && blank.name;
  const commandInvalid = submitted && blank.command;
  const notFound = !check.found && !blank.command;
  const commandNote: FieldNote | null = commandInvalid
    ? { kind: 'error', text: t('settings.profile.commandRequired') }
    : notFound
      ? { kind: 'warning', text: t('settings.profile.commandNotFound') }
      : null;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    setSubmitted(true);
    if (blank.name || blank.command) return;
    onSave(profileFrom(edited, fields, profiles));
  };

  const changed = (Object.keys(initial) as (keyof ProfileFields)[]).some((key) => fields[key] !== initial[key]);

  const onKeyDown = (event: KeyboardEvent<HTMLFormElement>) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    // The dialog would close with the draft.
    event.preventDefault();
    event.stopPropagation();
    if (!changed) {
      onCancel();
      return;
    }
    void ui
      .getState()
      .askConfirm({
        title: t('settings.profile.discardTitle'),
        message: t('settings.profile.discardMessage'),
        confirmLabel: t('settings.profile.discard'),
        cancelLabel: t('settings.profile.keepEditing'),
      })
      .then((discard) => {
        if (discard) onCancel();
      });
  };

  return (
    <form className="profile-form" noValidate onSubmit={submit} onKeyDown={onKeyDown}>
      <h3 className="profile-form__title">{t(edited ? 'settings.profile.titleEdit' : 'settings.profile.titleNew')}</h3>

      <TextField
        label={t('settings.profile.name')}
        value={fields.name}
        onChange={(text) => set('name', text)}
        maxLength={NAME_MAX_LENGTH}
        autoFocus
        invalid={nameInvalid}
        note={nameInvalid ? { kind: 'error', text: t('settings.profile.nameRequired') } : null}
      />

      <fieldset className="profile-form__field profile-form__icons">
        <legend>{t('settings.profile.icon')}</legend>
        {ICON_IDS.map((icon) => (
          <label key={icon} className={`profile-form__icon${fields.icon === icon ? ' is-checked' : ''}`}>
            <input
              type="radio"
              name={`${id}-icon`}
              value={icon}
              checked={fields.icon === icon}
              onChange={() => set('icon', icon)}
            />
            <ProfileIcon icon={icon} />
            {t(`settings.icons.${icon}`)}
          </label>
        ))}
      </fieldset>

      <TextField
        label={t('settings.profile.command')}
        value={fields.command}
        onChange={setCommand}
        mono
        invalid={commandInvalid}
        note={commandNote}
        button={
          <button
            type="button"
            className="button"
            onClick={() =>
              void browse(
                {
                  directory: false,
                  filters: [
                    { name: t('settings.profile.executables'), extensions: ['exe', 'bat', 'cmd'], executables: true },
                  ],
                },
                setCommand,
              )
            }
          >
            {t('settings.profile.browse')}
          </button>
        }
      />

      <TextField
        label={t('settings.profile.args')}
        value={fields.args}
        onChange={(text) => set('args', text)}
        mono
        note={{ kind: 'hint', text: t('settings.profile.argsHint') }}
      />

      <TextField
        label={t('settings.profile.cwd')}
        value={fields.cwd}
        onChange={(text) => set('cwd', text)}
        mono
        placeholder={HOME_FOLDER_FORM}
        note={{ kind: 'hint', text: t('settings.profile.cwdHint') }}
        button={
          <button
            type="button"
            className="button"
            onClick={() => void browse({ directory: true }, (path) => set('cwd', path))}
          >
            {t('settings.profile.browse')}
          </button>
        }
      />

      <TextField
        label={t('settings.profile.env')}
        value={fields.env}
        onChange={(text) => set('env', text)}
        mono
        lines={3}
        note={{ kind: 'hint', text: t('settings.profile.envHint') }}
      />

      <div className="profile-form__actions">
        <button type="button" className="button" onClick={onCancel}>
          {t('settings.profile.cancel')}
        </button>
        <button type="submit" className="button button--primary">
          {t('settings.profile.save')}
        </button>
      </div>
    </form>
  );
}
