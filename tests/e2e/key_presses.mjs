// Pressing a list of keys into a terminal that runs tty_bytes.sh and telling apart what
// each key sent: every key is followed by the table's separator key, and the bytes
// between two separators are that key's.
import fs from 'node:fs';
import { SEPARATOR } from './key_table.mjs';
import { until } from './poll.mjs';

/** Presses keys through window.key(...) once out.ready exists; resolves to the hex bytes each key sent. */
export async function pressTable(window, out, keys) {
  await until(() => fs.existsSync(`${out}.ready`), 'the byte reader to start');
  await window.key(...keys.flatMap((key) => [key, SEPARATOR.key]));
  const pieces = await until(() => {
    const parts = fs.readFileSync(out, 'utf8').trim().split(/\s+/).join(' ').split(SEPARATOR.hex);
    // The text after the last separator is what follows it: nothing yet, or a new key's start.
    return parts.length > keys.length ? parts : null;
  }, `${keys.length} separators from the byte reader`);
  return keys.map((_, i) => pieces[i].trim());
}
