// From the form's fields to the profile to save.
import { describe, expect, it } from 'vitest';
import type { Profile } from '../../../../src/bridge/types';
import { fieldsOf, profileFrom } from '../../../../src/settings/shells/profileDraft';

const detected: Profile = {
  id: 'git-bash',
  name: 'Git Bash',
  icon: 'git',
  command: 'C:\\Git\\bin\\bash.exe',
  // Detection may hand over an argument holding a double quote, which the text cannot show.
  args: ['-c', 'echo "hi"'],
  env: { CHERE_INVOKING: '1' },
  cwd: '~/src',
  hidden: true,
  source: 'detected',
};

describe('the profile to save', () => {
  it('keeps id, hidden, source and the stored arguments of an edited profile when its arguments text is untouched', () => {
    const fields = { ...fieldsOf(detected), name: '  Bash  ', command: ' bash ', cwd: '   ' };
    // Read back, this text would lose the quotes around hi.
    expect(fields.args).toBe('-c "echo "hi""');
    expect(profileFrom(detected, fields, [detected])).toEqual({
      id: 'git-bash',
      name: 'Bash',
      icon: 'git',
      command: 'bash',
      args: ['-c', 'echo "hi"'],
      env: { CHERE_INVOKING: '1' },
      hidden: true,
      source: 'detected',
    });
  });

  it('reads the arguments text once it was changed', () => {
    const fields = { ...fieldsOf(detected), args: '-c "echo "hi"" -x' };
    expect(profileFrom(detected, fields, [detected]).args).toEqual(['-c', 'echo hi', '-x']);
  });

  it('gives a new profile an id from its name, against every profile, and the new-profile defaults', () => {
    const fields = { ...fieldsOf(null), name: 'Git Bash', icon: 'linux' as const, command: 'dash', cwd: ' /tmp ', env: 'FOO=bar' };
    expect(profileFrom(null, fields, [detected, { ...detected, id: 'git-bash-2' }])).toEqual({
      id: 'git-bash-3',
      name: 'Git Bash',
      icon: 'linux',
      command: 'dash',
      args: [],
      cwd: '/tmp',
      env: { FOO: 'bar' },
      hidden: false,
      source: 'custom',
    });
  });

  it('fills the fields of a new profile and shows an unknown icon as terminal', () => {
    expect(fieldsOf(null)).toEqual({ name: '', icon: 'terminal', command: '', args: '', cwd: '', env: '' });
    expect(fieldsOf({ ...detected, icon: 'sparkles' }).icon).toBe('terminal');
  });
});
