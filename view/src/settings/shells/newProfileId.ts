// The id a new profile gets from its name: the name's slug ("perfil" when nothing is
// left of it), followed by -2, -3 … until no other profile has it.
import type { Profile } from '../../bridge/types';
import { slugify } from '../../text/slugify';

const EMPTY_SLUG = 'perfil';

export function newProfileId(name: string, others: readonly Pick<Profile, 'id'>[]): string {
  const base = slugify(name) || EMPTY_SLUG;
  const taken = new Set(others.map((p) => p.id));
  if (!taken.has(base)) return base;
  let n = 2;
  while (taken.has(`${base}-${n}`)) n += 1;
  return `${base}-${n}`;
}
