// The check: the components listed in the two documents against those the app is built
// from, each difference named; then the parts of both documents that the repository fixes
// against what the script would write.
//
// The page's packages come from view/package-lock.json, so their rows and licence texts are
// compared exactly. The host's libraries come from whatever Debian packages the machine has
// installed, and a security update changes their versions and copyright files at any time:
// those are compared by package name only, so the check fails when a package the executable
// links (or compiles in) is missing or one listed is no longer linked, never by the calendar.
import { HOST_HEADING, HOST_LICENCE_HEADINGS, LICENCES, NOTICES, PAGE_HEADING } from './documents.mjs';

// Rows of a table in the notices file: [name, version].
function tableRows(lines) {
  const rows = [];
  for (const line of lines) {
    const row = /^\|(.*)\|$/.exec(line);
    if (!row) continue;
    const cells = row[1].split(/(?<!\\)\|/).map((c) => c.trim());
    if (cells[0] === 'Component' || /^-+$/.test(cells[0])) continue;
    rows.push([cells[0].split(' ')[0], cells[1]]);
  }
  return rows;
}

// The document's lines, each with whether it is the document's own text: a licence text in
// a fence may hold lines that look like headings or table rows.
function ownLines(text) {
  let fence = null;
  return text.split('\n').map((line) => {
    const own = fence === null;
    if (own && /^`{3,}text$/.test(line)) fence = line.slice(0, -'text'.length);
    else if (!own && line === fence) fence = null;
    return { line, own: own && fence === null };
  });
}

// The document cut at its "## " headings: heading → its own lines under it ('' for the lines
// before the first).
function sections(text) {
  const out = new Map([['', []]]);
  let current = out.get('');
  for (const { line, own } of ownLines(text)) {
    if (!own) continue;
    if (line.startsWith('## ')) out.set(line, (current = []));
    else current.push(line);
  }
  return out;
}

// The document without the sections whose content depends on the host's installed packages.
function withoutSections(text, headings) {
  const kept = [];
  let skipping = false;
  for (const { line, own } of ownLines(text)) {
    if (own && line.startsWith('## ')) skipping = headings.includes(line);
    if (!skipping) kept.push(line);
  }
  return kept.join('\n');
}

// Page: name → listed versions. Host: listed package names.
export function listedComponents(notices) {
  const parts = sections(notices);
  const page = new Map();
  for (const [name, version] of tableRows(parts.get(PAGE_HEADING) ?? [])) page.set(name, [...(page.get(name) ?? []), version]);
  const host = new Set(tableRows(parts.get(HOST_HEADING) ?? []).map(([name]) => name));
  return { page, host };
}

// The host packages whose licence texts the licences file holds: "### a, b" under its host heading.
function hostPackagesWithTexts(licences) {
  const lines = sections(licences).get(HOST_LICENCE_HEADINGS[0]) ?? [];
  return new Set(lines.filter((l) => l.startsWith('### ')).flatMap((l) => l.slice(4).split(', ')));
}

function pageDifferences(listed, components) {
  const messages = [];
  const actual = new Map();
  for (const c of components) actual.set(c.name, [...(actual.get(c.name) ?? []), c.version]);
  for (const [name, versions] of actual) {
    const shown = listed.get(name);
    for (const v of versions) {
      if (!shown) messages.push(`${NOTICES} does not list ${name} ${v}, which the page bundles`);
      else if (!shown.includes(v)) messages.push(`${NOTICES} lists ${name} ${shown.join(', ')}, but the page bundles ${name} ${v}`);
    }
  }
  for (const [name, versions] of listed) {
    if (!actual.has(name)) messages.push(`${NOTICES} lists ${name} ${versions.join(', ')}, which the app does not contain`);
  }
  return messages;
}

const links = (c) => (c.linkedAs.includes('compiled in') ? 'the executable compiles in' : 'the executable links');

// says: { missing(name), extra(name) } — how the document's text is worded for each difference.
function hostDifferences(listed, components, says) {
  const messages = [];
  for (const c of components) {
    if (!listed.has(c.name)) messages.push(`${says.missing(c.name)}, which ${links(c)}`);
  }
  const actual = new Set(components.map((c) => c.name));
  for (const name of listed) {
    if (!actual.has(name)) messages.push(`${says.extra(name)}, which the app does not contain`);
  }
  return messages;
}

const inNotices = { missing: (n) => `${NOTICES} does not list ${n}`, extra: (n) => `${NOTICES} lists ${n}` };
const inLicences = {
  missing: (n) => `${LICENCES} holds no licence text for ${n}`,
  extra: (n) => `${LICENCES} holds a licence text for ${n}`,
};

// expected: { page, host } components; written: { notices, licences } as found on disk
// (null when missing); wanted: the texts the script would write.
export function check(expected, written, wanted) {
  const messages = [];
  if (written.notices === null) messages.push(`${NOTICES} is missing`);
  else {
    const listed = listedComponents(written.notices);
    const found = [...pageDifferences(listed.page, expected.page), ...hostDifferences(listed.host, expected.host, inNotices)];
    messages.push(...found);
    const fixed = (text) => withoutSections(text, [HOST_HEADING]);
    if (found.length === 0 && fixed(written.notices) !== fixed(wanted.notices)) messages.push(`${NOTICES} is out of date`);
  }
  if (written.licences === null) messages.push(`${LICENCES} is missing`);
  else {
    messages.push(...hostDifferences(hostPackagesWithTexts(written.licences), expected.host, inLicences));
    const fixed = (text) => withoutSections(text, HOST_LICENCE_HEADINGS);
    if (fixed(written.licences) !== fixed(wanted.licences)) messages.push(`${LICENCES} is out of date`);
  }
  return messages;
}
