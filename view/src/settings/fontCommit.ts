// The font field's commit rule: the typed text is trimmed; only a non-empty name that
// differs from the stored one is saved, and anything else puts the stored name back.
export type FontCommit = { save: string } | { restore: string };

export function fontCommit(typed: string, stored: string): FontCommit {
  const name = typed.trim();
  return name !== '' && name !== stored ? { save: name } : { restore: stored };
}
