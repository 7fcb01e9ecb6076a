// One row of the shells list: the icon badge, the name with its badges, the command
// line, and the row's buttons with their enabled rules (the default profile can never
// be hidden; only a visible profile other than the default can become it). Edit and
// Delete are named after the profile: a screen reader lists them out of their rows.
import { useTranslation } from 'react-i18next';
import type { Profile } from '../../bridge/types';
import { ProfileIcon } from '../../ui/ProfileIcon';

export interface RowActions {
  moveUp(): void;
  moveDown(): void;
  setDefault(): void;
  edit(): void;
  duplicate(): void;
  toggleHidden(): void;
  remove(): void;
}

function Badge({ kind, text }: { kind?: 'accent' | 'danger'; text: string }) {
  return <span className={`shells__badge${kind ? ` shells__badge--${kind}` : ''}`}>{text}</span>;
}

export function ProfileRow({
  profile,
  isDefault,
  missing,
  first,
  last,
  actions,
}: {
  profile: Profile;
  isDefault: boolean;
  /** The last check did not find its executable. */
  missing: boolean;
  first: boolean;
  last: boolean;
  actions: RowActions;
}) {
  const { t } = useTranslation();
  const commandLine = [profile.command, ...profile.args].join(' ');
  return (
    <li className={`shells__row${profile.hidden ? ' is-hidden' : ''}`} data-profile-id={profile.id}>
      <ProfileIcon icon={profile.icon} />
      <div className="shells__info">
        <div className="shells__name-line">
          <span className="shells__name">{profile.name}</span>
          {isDefault && <Badge kind="accent" text={t('settings.shells.default')} />}
          <Badge text={t(profile.source === 'detected' ? 'settings.shells.detected' : 'settings.shells.custom')} />
          {profile.hidden && <Badge text={t('settings.shells.hidden')} />}
          {missing && <Badge kind="danger" text={t('settings.shells.notFound')} />}
        </div>
        <div className="shells__command" title={profile.command}>
          {commandLine}
        </div>
      </div>
      <div className="shells__actions">
        <button
          type="button"
          className="button button--small"
          title={t('settings.shells.moveUp')}
          aria-label={t('settings.shells.moveUp')}
          disabled={first}
          onClick={actions.moveUp}
        >
          ↑
        </button>
        <button
          type="button"
          className="button button--small"
          title={t('settings.shells.moveDown')}
          aria-label={t('settings.shells.moveDown')}
          disabled={last}
          onClick={actions.moveDown}
        >
          ↓
        </button>
        {!isDefault && !profile.hidden && (
          <button type="button" className="button button--small" onClick={actions.setDefault}>
            {t('settings.shells.setDefault')}
          </button>
        )}
        <button
          type="button"
          className="button button--small shells__edit"
          aria-label={t('settings.shells.editNamed', { name: profile.name })}
          onClick={actions.edit}
        >
          {t('settings.shells.edit')}
        </button>
        <button type="button" className="button button--small" onClick={actions.duplicate}>
          {t('settings.shells.duplicate')}
        </button>
        <button
          type="button"
          className="button button--small"
          disabled={isDefault && !profile.hidden}
          onClick={actions.toggleHidden}
        >
          {t(profile.hidden ? 'settings.shells.show' : 'settings.shells.hide')}
        </button>
        <button
          type="button"
          className="button button--small shells__delete"
          aria-label={t('settings.shells.deleteNamed', { name: profile.name })}
          onClick={actions.remove}
        >
          {t('settings.shells.delete')}
        </button>
      </div>
    </li>
  );
}
