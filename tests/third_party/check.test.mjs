// The third-party check against the real page build and the real executable: the committed
// documents pass, and copies with one fault each fail with a message naming the package.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, describe, it } from 'node:test';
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
const [hostRow, hostName, hostVersion] = rowsUnder('## Host').find(([line]) => /\.so\b/.test(line));
const lock = JSON.parse(readFileSync(join(root, 'view/package-lock.json'), 'utf8'));
const vitestVersion = lock.packages['node_modules/vitest'].version;

const copies = [];
after(() => { for (const dir of copies) rmSync(dir, { recursive: true, force: true }); });

function copyWith({ notices: n = notices, licences: l = licences }) {
  const dir = mkdtempSync(join(tmpdir(), 'tevra-third-party-'));
  copies.push(dir);
  writeFileSync(join(dir, NOTICES), n);
  writeFileSync(join(dir, LICENCES), l);
  return dir;
}

it('passes on the committed documents', async () => {
  const { code, stdout, stderr } = await runCheck(root);
  assert.equal(code, 0, stderr);
  assert.match(stdout, /match the app/);
});

const esc = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

describe('fails naming what is wrong', { concurrency: true }, () => {
  const faults = [
    {
      what: 'a bundled npm package is missing',
      copy: { notices: notices.replace(`${pageRow}\n`, '') },
      message: `does not list ${pageName} ${pageVersion}, which the page bundles`,
    },
    {
      what: 'a linked library is missing',
      copy: { notices: notices.replace(`${hostRow}\n`, '') },
      message: `does not list ${hostName} ${hostVersion}, which the executable links`,
    },
    {
      what: 'a listed version differs',
      copy: { notices: notices.replace(`| ${firstName} | ${firstVersion} |`, `| ${firstName} | 0.0.1 |`) },
      message: `lists ${firstName} 0.0.1, but the page bundles ${firstName} ${firstVersion}`,
    },
    {
      what: 'a dev-only package is listed',
      copy: { notices: notices.replace(`${pageRow}\n`, `${pageRow}\n| vitest | ${vitestVersion} | MIT | | |\n`) },
      message: `lists vitest ${vitestVersion}, which the app does not contain`,
    },
    {
      what: 'the licences document was edited',
      copy: { licences: `${licences}\nextra\n` },
      message: `${LICENCES} is out of date`,
    },
  ];
  for (const { what, copy, message } of faults) {
    it(what, async () => {
      const { code, stderr } = await runCheck(copyWith(copy));
      assert.equal(code, 1);
      assert.match(stderr, new RegExp(esc(message)));
      assert.match(stderr, /run `node scripts\/third_party\.mjs`/);
    });
  }
});
