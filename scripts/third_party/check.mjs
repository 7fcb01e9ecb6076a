// The check: the components listed in THIRD_PARTY_NOTICES.md against those the app is built
// from, each difference named; then both documents against what the script would write.
import { HOST_HEADING, LICENCES, NOTICES, PAGE_HEADING } from './documents.mjs';

// name → listed versions, per table of the notices file.
export function listedComponents(notices) {
  const tables = { page: new Map(), host: new Map() };
  let current = null;
  for (const line of notices.split('\n')) {
    if (line.startsWith('## ')) current = line === PAGE_HEADING ? tables.page : line === HOST_HEADING ? tables.host : null;
    const row = /^\|(.*)\|$/.exec(line);
    if (!current || !row) continue;
    const cells = row[1].split(/(?<!\\)\|/).map((c) => c.trim());
    if (cells[0] === 'Component' || /^-+$/.test(cells[0])) continue;
    const name = cells[0].split(' ')[0];
    current.set(name, [...(current.get(name) ?? []), cells[1]]);
  }
  return tables;
}

function differences(listed, components, contains) {
  const messages = [];
  const actual = new Map();
  for (const c of components) actual.set(c.name, [...(actual.get(c.name) ?? []), c]);
  for (const [name, comps] of actual) {
    const versions = listed.get(name);
    for (const c of comps) {
      if (!versions) messages.push(`${NOTICES} does not list ${name} ${c.version}, which ${contains(c)}`);
      else if (!versions.includes(c.version)) {
        messages.push(`${NOTICES} lists ${name} ${versions.join(', ')}, but ${contains(c)} ${name} ${c.version}`);
      }
    }
  }
  for (const [name, versions] of listed) {
    const found = actual.get(name) ?? [];
    for (const v of versions) {
      if (found.length === 0) messages.push(`${NOTICES} lists ${name} ${v}, which the app does not contain`);
    }
  }
  return messages;
}

const bundles = () => 'the page bundles';
const links = (c) => (c.linkedAs.includes('compiled in') ? 'the executable compiles in' : 'the executable links');

// expected: { page, host } components; written: { notices, licences } as found on disk
// (null when missing); wanted: the texts the script would write.
export function check(expected, written, wanted) {
  const messages = [];
  if (written.notices === null) messages.push(`${NOTICES} is missing`);
  else {
    const listed = listedComponents(written.notices);
    messages.push(...differences(listed.page, expected.page, bundles));
    messages.push(...differences(listed.host, expected.host, links));
  }
  if (messages.length === 0 && written.notices !== wanted.notices) messages.push(`${NOTICES} is out of date`);
  if (written.licences === null) messages.push(`${LICENCES} is missing`);
  else if (written.licences !== wanted.licences) messages.push(`${LICENCES} is out of date`);
  return messages;
}
