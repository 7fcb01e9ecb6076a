// What the profile form edits and how its fields become the profile to save.
import type { Profile } from '../../bridge/types';
import { type IconId, iconIdOf } from '../../ui/ProfileIcon';
import { argsToText, textToArgs } from './argsText';
import { envToText, textToEnv } from './envText';
import { newProfileId } from './newProfileId';

/** A profile as the form creates it. */
const NEW_PROFILE: Profile = {
  id: '',
  name: '',
  icon: 'terminal',
  command: '',
  args: [],
  env: {},
  hidden: false,
  source: 'custom',
};

/** The form's fields, as texts. */
export interface ProfileFields {
  name: string;
  icon: IconId;
  command: string;
  args: string;
  cwd: string;
  env: string;
}

/** The fields filled from the edited profile, or for a new one (null). */
export function fieldsOf(edited: Profile | null): ProfileFields {
  const profile = edited ?? NEW_PROFILE;
  return {
    name: profile.name,
    icon: iconIdOf(profile.icon),
    command: profile.command,
    args: argsToText(profile.args),
    cwd: profile.cwd ?? '',
    env: envToText(profile.env),
  };
}

/** Why the fields cannot be saved yet, field by field. */
export function blankFields(fields: ProfileFields): { name: boolean; command: boolean } {
  return { name: fields.name.trim() === '', command: fields.command.trim() === '' };
}

/**
 * The profile to save from the edited one (null for a new one) and the fields:
 * an existing profile keeps its id, a new one gets one from its name. `hidden` and
 * `source` stay. The arguments are read from their text only when that text was
 * changed: the text cannot hold a double quote, so reading back an unchanged text
 * would quietly alter arguments that have one.
 */
export function profileFrom(edited: Profile | null, fields: ProfileFields, all: readonly Profile[]): Profile {
  const base = edited ?? NEW_PROFILE;
  const name = fields.name.trim();
  const cwd = fields.cwd.trim();
  return {
    id: edited ? edited.id : newProfileId(name, all),
    name,
    icon: fields.icon,
    command: fields.command.trim(),
    args: fields.args === argsToText(base.args) ? [...base.args] : textToArgs(fields.args),
    ...(cwd === '' ? {} : { cwd }),
    env: textToEnv(fields.env),
    hidden: base.hidden,
    source: base.source,
  };
}
