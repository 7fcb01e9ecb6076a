// The small badge that stands for a profile: a few letters on a coloured ground.
const ICONS = {
  powershell: 'PS',
  cmd: 'C:',
  git: 'git',
  linux: 'λ',
  terminal: '>_',
} as const;

export type IconId = keyof typeof ICONS;

/** Every icon a profile may name, in the order they are offered. */
export const ICON_IDS = Object.keys(ICONS) as IconId[];

export function iconIdOf(icon: string | undefined): IconId {
  return icon !== undefined && Object.hasOwn(ICONS, icon) ? (icon as IconId) : 'terminal';
}

export function ProfileIcon({ icon, label }: { icon: string | undefined; label?: string }) {
  const id = iconIdOf(icon);
  return (
    <span
      className={`profile-icon profile-icon--${id}`}
      {...(label ? { role: 'img', 'aria-label': label } : { 'aria-hidden': true })}
    >
      {ICONS[id]}
    </span>
  );
}
