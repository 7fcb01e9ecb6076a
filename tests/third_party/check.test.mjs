// The third-party check against the real page build and the real executable: the committed
// documents pass, a copy whose host entries say what a later Debian security update would
// say still passes, and a copy holding one fault of each kind fails with a message naming each.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const script = join(root, 'scripts/third_party.mjs');
const exe = process.env.TEVRA_EXE || join(root, 'build/tevra-terminal');
const NOTICES = 'THIRD_PARTY_NOTICES.md';
const LICENCES = 'THIRD_PARTY_LICENSES.md';
const notices = readFileSync(join(root, NOTICES), 'utf8');
const licences = readFileSync(join(root, LICENCES), 'utf8');

function runCheck(dir) {
  return new Promise((done) => {
    execFile(process.execPath, [script, '--check', '--exe', exe, '--dir', dir], (error, stdout, stderr) => {
      done({ code: error ? error.code : 0, stdout, stderr });
    });
  });
}

// Rows of the table under the heading that starts with `heading`: [line, name, version].
function rowsUnder(heading) {
  const lines = notices.split('\n');
  const start = lines.findIndex((l) => l.startsWith(heading));
  const rows = [];
  for (const line of lines.slice(start + 1)) {
    if (line.startsWith('## ')) break;
    const cells = line.split(' | ');
    if (line.startsWith('| ') && !/^\| (Component|-)/.test(line)) rows.push([line, cells[0].slice(2).split(' ')[0], cells[1]]);
  }
  return rows;
}

const page = rowsUnder('## Page');
const [pageRow, pageName, pageVersion] = page.at(-1);
const [, firstName, firstVersion] = page[0];
const host = rowsUnder('## Host');
const [hostRow, hostName] = host.find(([line]) => /\.so\b/.test(line));
const lock = JSON.parse(readFileSync(join(root, 'view/package-lock.json'), 'utf8'));
const vitestVersion = lock.packages['node_modules/vitest'].version;

// All faults go into one copy: the check names every difference it finds, and one run of
// the page build and the library lookup keeps the suite short.
const faults = [
  {
    what: 'a bundled npm package is missing',
    edit: (n) => n.replace(`${pageRow}\n`, ''),
    message: `does not list ${pageName} ${pageVersion}, which the page bundles`,
  },
  {
    what: 'a linked library is missing',
    edit: (n) => n.replace(`${hostRow}\n`, ''),
    message: `does not list ${hostName}, which the executable links`,
  },
  {
    what: 'a library no longer linked is listed',
    edit: (n) => n.replace(host.at(-1)[0], `| libvte-2.91-0 (vte2.91: libvte-2.91.so.0) | | LGPL-3+ | | |\n${host.at(-1)[0]}`),
    message: `${NOTICES} lists libvte-2.91-0, which the app does not contain`,
  },
  {
    what: "a linked library's licence text is missing",
    document: LICENCES,
    edit: (l) => withoutHostText(l, hostName),
    message: `${LICENCES} holds no licence text for ${hostName}, which the executable links`,
  },
  {
    what: 'a listed version differs',
    edit: (n) => n.replace(`| ${firstName} | ${firstVersion} |`, `| ${firstName} | 0.0.1 |`),
    message: `lists ${firstName} 0.0.1, but the page bundles ${firstName} ${firstVersion}`,
  },
  {
    what: 'a dev-only package is listed',
    edit: (n) => n.replace('|---|---|---|---|---|\n', `|---|---|---|---|---|\n| vitest | ${vitestVersion} | MIT | | |\n`),
    message: `lists vitest ${vitestVersion}, which the app does not contain`,
  },
];

// The licences file without the section "### <name>" (a section naming only that package).
function withoutHostText(text, name) {
  const lines = text.split('\n');
  const start = lines.indexOf(`### ${name}`);
  const end = lines.findIndex((l, i) => i > start && /^##/.test(l));
  return [...lines.slice(0, start), ...lines.slice(end)].join('\n');
}

// Every text a package gives the host part, changed the way an update of the package could:
// the copyright line and licence in each row, and every copied copyright and licence text (with
// lines that would be headings and rows outside a fence).
function hostDetailsChanged() {
  let n = notices;
  for (const [line] of host) {
    const cells = line.split(' | ');
    n = n.replace(line, [cells[0], cells[1], 'LGPL-2.1+ and Expat', 'https://example.org/', 'Copyright 2027 Someone Else |'].join(' | '));
  }
  const start = licences.indexOf('\n## Host\n');
  const l = licences.slice(0, start) + licences.slice(start).replace(/\n```text\n/g, '\n```text\nChanged by a security update.\n## Changes\n### libvte-2.91-0\n| libvte-2.91-0 | 1 |\n');
  return { notices: n, licences: l };
}

const copy = mkdtempSync(join(tmpdir(), 'tevra-third-party-'));
after(() => rmSync(copy, { recursive: true, force: true }));

it('passes on the committed documents', async () => {
  const { code, stdout, stderr } = await runCheck(root);
  assert.equal(code, 0, stderr);
  assert.match(stdout, /match the app/);
});

it('passes on a copy whose host entries and texts changed, as after a security update', async () => {
  const changed = hostDetailsChanged();
  assert.notEqual(changed.notices, notices);
  assert.notEqual(changed.licences, licences);
  const dir = join(copy, 'updated');
  mkdirSync(dir);
  writeFileSync(join(dir, NOTICES), changed.notices);
  writeFileSync(join(dir, LICENCES), changed.licences);
  const { code, stdout, stderr } = await runCheck(dir);
  assert.equal(code, 0, stderr);
  assert.match(stdout, /match the app/);
});

describe('fails on a copy, naming what is wrong', () => {
  let result;
  before(async () => {
    const written = { [NOTICES]: notices, [LICENCES]: licences.replace('\n## Page\n', '\n## Page\n\nedited by hand\n') };
    for (const { document = NOTICES, edit } of faults) {
      const next = edit(written[document]);
      assert.notEqual(next, written[document], 'every fault changes the copy');
      written[document] = next;
    }
    const dir = join(copy, 'faulty');
    mkdirSync(dir);
    for (const [name, text] of Object.entries(written)) writeFileSync(join(dir, name), text);
    result = await runCheck(dir);
  });

  it('exits with failure and says how to write the documents again', () => {
    assert.equal(result.code, 1);
    assert.match(result.stderr, /run `node scripts\/third_party\.mjs`/);
  });
  for (const { what, message } of [...faults, { what: 'the licences document was edited', message: `${LICENCES} is out of date` }]) {
    it(what, () => assert.ok(result.stderr.includes(message), `expected "${message}" in:\n${result.stderr}`));
  }
});
