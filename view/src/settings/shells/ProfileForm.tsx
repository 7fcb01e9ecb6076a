// The form that creates or edits one profile. Required messages show only after a
// first attempt to save; the executable's not-found warning never blocks saving. Enter
// in a one-line field saves (the form's submit).
import { type FormEvent, useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useApp } from '../../ui/AppContext';
import { reportUncaught } from '../../bridge/errorForwarding';
import type { Profile } from '../../bridge/types';
import type { OpenDialogOptions } from '../../bridge/window';
import { ICON_IDS, ProfileIcon } from '../../ui/ProfileIcon';
import { useExecutableCheck } from './executableChecks';
import { blankFields, fieldsOf, type ProfileFields, profileFrom } from './profileDraft';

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
  const { host, window } = useApp();
  const [fields, setFields] = useState(() => fieldsOf(edited));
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

  const submit = (event: FormEvent) => {
    event.preventDefault();
    setSubmitted(true);
    if (blank.name || blank.command) return;
    onSave(profileFrom(edited, fields, profiles));
  };

  return (
    <form className="profile-form" noValidate onSubmit={submit}>
      <h3 className="profile-form__title">{t(edited ? 'settings.profile.titleEdit' : 'settings.profile.titleNew')}</h3>

      <div className="profile-form__field">
        <label htmlFor={`${id}-name`}>{t('settings.profile.name')}</label>
        <input
          id={`${id}-name`}
          className="profile-form__input"
          type="text"
          maxLength={NAME_MAX_LENGTH}
          autoFocus
          value={fields.name}
          aria-invalid={nameInvalid}
          aria-describedby={nameInvalid ? `${id}-name-error` : undefined}
          onChange={(e) => set('name', e.target.value)}
        />
        {nameInvalid && (
          <p id={`${id}-name-error`} className="profile-form__error">
            {t('settings.profile.nameRequired')}
          </p>
        )}
      </div>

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

      <div className="profile-form__field">
        <label htmlFor={`${id}-command`}>{t('settings.profile.command')}</label>
        <div className="profile-form__with-button">
          <input
            id={`${id}-command`}
            className="profile-form__input profile-form__input--mono"
            type="text"
            spellCheck={false}
            value={fields.command}
            aria-invalid={commandInvalid}
            aria-describedby={commandInvalid || notFound ? `${id}-command-note` : undefined}
            onChange={(e) => setCommand(e.target.value)}
          />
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
        </div>
        {commandInvalid && (
          <p id={`${id}-command-note`} className="profile-form__error">
            {t('settings.profile.commandRequired')}
          </p>
        )}
        {notFound && (
          <p id={`${id}-command-note`} className="profile-form__warning" role="status">
            {t('settings.profile.commandNotFound')}
          </p>
        )}
      </div>

      <div className="profile-form__field">
        <label htmlFor={`${id}-args`}>{t('settings.profile.args')}</label>
        <input
          id={`${id}-args`}
          className="profile-form__input profile-form__input--mono"
          type="text"
          spellCheck={false}
          value={fields.args}
          aria-describedby={`${id}-args-hint`}
          onChange={(e) => set('args', e.target.value)}
        />
        <p id={`${id}-args-hint`} className="profile-form__hint">
          {t('settings.profile.argsHint')}
        </p>
      </div>

      <div className="profile-form__field">
        <label htmlFor={`${id}-cwd`}>{t('settings.profile.cwd')}</label>
        <div className="profile-form__with-button">
          <input
            id={`${id}-cwd`}
            className="profile-form__input profile-form__input--mono"
            type="text"
            spellCheck={false}
            placeholder={HOME_FOLDER_FORM}
            value={fields.cwd}
            aria-describedby={`${id}-cwd-hint`}
            onChange={(e) => set('cwd', e.target.value)}
          />
          <button
            type="button"
            className="button"
            onClick={() => void browse({ directory: true }, (path) => set('cwd', path))}
          >
            {t('settings.profile.browse')}
          </button>
        </div>
        <p id={`${id}-cwd-hint`} className="profile-form__hint">
          {t('settings.profile.cwdHint')}
        </p>
      </div>

      <div className="profile-form__field">
        <label htmlFor={`${id}-env`}>{t('settings.profile.env')}</label>
        <textarea
          id={`${id}-env`}
          className="profile-form__input profile-form__input--mono"
          rows={3}
          spellCheck={false}
          value={fields.env}
          aria-describedby={`${id}-env-hint`}
          onChange={(e) => set('env', e.target.value)}
        />
        <p id={`${id}-env-hint`} className="profile-form__hint">
          {t('settings.profile.envHint')}
        </p>
      </div>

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
