// Reading licence texts: a package's own licence files, and the copyright line in a text.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// LICENSE, LICENCE.md, LICENSE-MIT, COPYING.txt …; not files about other code such as
// THIRD-PARTY-LICENSE.
const LICENCE_FILE = /^(licen[cs]e|copying)([.-].*)?$/i;

export function readLicenceFiles(folder, names) {
  return names
    .filter((name) => LICENCE_FILE.test(name))
    .sort()
    .map((name) => readFileSync(join(folder, name), 'utf8').replace(/\r\n/g, '\n').trim());
}

// The first line that states a copyright: it names a year or a (c) mark, and does not speak
// of "the above copyright notice" (nor is it a heading such as "COPYRIGHT STATEMENTS").
export function copyrightLine(text) {
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (/^(copyright\b|\(c\)|©)/i.test(line) && /\d{4}|\(c\)|©/i.test(line)
        && !/copyright notice|copyright holder/i.test(line)) return line;
  }
  return '';
}
