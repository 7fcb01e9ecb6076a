// Moving through a menu's entries from the keyboard: Down and Up step to the next or
// previous enabled entry and wrap around the ends, Home and End go to the first and
// last enabled entry, and a typed letter goes to the next enabled entry whose label
// starts with it (after the focused one, wrapping), so pressing it again cycles.
export interface MenuEntryKeys {
  label: string;
  disabled: boolean;
}

/** The index of the entry that takes the focus after key, or null when the key does not
 * move through the menu or no enabled entry answers it; current is -1 when no entry has
 * the focus. */
export function menuTarget(entries: readonly MenuEntryKeys[], current: number, key: string): number | null {
  const count = entries.length;
  // The first enabled entry that accept takes, stepping from `from` (not included).
  const walk = (from: number, step: 1 | -1, accept: (entry: MenuEntryKeys) => boolean = () => true) => {
    for (let n = 1; n <= count; n++) {
      const index = (((from + step * n) % count) + count) % count;
      if (!entries[index].disabled && accept(entries[index])) return index;
    }
    return null;
  };
  switch (key) {
    case 'ArrowDown':
      return walk(current, 1);
    case 'ArrowUp':
      return walk(current < 0 ? count : current, -1);
    case 'Home':
      return walk(-1, 1);
    case 'End':
      return walk(count, -1);
  }
  // One printable character, not a blank (Space chooses the focused entry).
  if ([...key].length !== 1 || key.trim() === '') return null;
  const letter = key.toLocaleLowerCase();
  return walk(current, 1, (entry) => entry.label.trimStart().toLocaleLowerCase().startsWith(letter));
}
