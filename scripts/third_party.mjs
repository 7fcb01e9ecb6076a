#!/usr/bin/env node
// Writes THIRD_PARTY_NOTICES.md and THIRD_PARTY_LICENSES.md at the project root from what
// the built app contains: the npm packages in the page's production bundle and the
// libraries the executable links or compiles in.
//
//   node scripts/third_party.mjs [--check] [--exe PATH] [--dir FOLDER]
//
// --check writes nothing and fails, naming each package, when a component is missing from
// the documents or listed but no longer in the app, when a bundled npm package is listed
// with another version, or when the parts of either document that the repository fixes
// (all but the host's Debian packages, whose versions and copyright files change with
// security updates) are not what this script would write.
// --exe   the built executable (default: $TEVRA_EXE, else build/tevra-terminal)
// --dir   the folder holding the two documents (default: the project root)
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { bundledPackages } from './third_party/bundle.mjs';
import { check } from './third_party/check.mjs';
import { LICENCES, NOTICES, renderLicences, renderNotices } from './third_party/documents.mjs';
import { commonLicenceTexts, linkedPackages } from './third_party/linked.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { values: options } = parseArgs({
  options: {
    check: { type: 'boolean', default: false },
    exe: { type: 'string', default: process.env.TEVRA_EXE || join(root, 'build', 'tevra-terminal') },
    dir: { type: 'string', default: root },
  },
});

function fail(messages) {
  for (const m of messages) console.error(`third_party: ${m}`);
  process.exit(1);
}

if (!existsSync(options.exe)) fail([`${options.exe} does not exist; build the app first (cmake --build build --target tevra-terminal)`]);

const page = await bundledPackages(join(root, 'view'));
const host = linkedPackages(options.exe);
const problems = [...page.problems, ...host.problems];
if (problems.length) fail(problems);

const components = { page: page.components, host: host.components };
const wanted = {
  notices: renderNotices({ ...components, release: host.release }),
  licences: renderLicences({ ...components, commonLicences: commonLicenceTexts(host.components) }),
};
const noticesPath = join(options.dir, NOTICES);
const licencesPath = join(options.dir, LICENCES);

if (options.check) {
  const read = (path) => (existsSync(path) ? readFileSync(path, 'utf8') : null);
  const messages = check(components, { notices: read(noticesPath), licences: read(licencesPath) }, wanted);
  if (messages.length) fail([...messages, 'run `node scripts/third_party.mjs` to write both documents again']);
  console.log(`third_party: ${NOTICES} and ${LICENCES} match the app `
    + `(${page.components.length} npm packages, ${host.components.length} Debian packages)`);
} else {
  writeFileSync(noticesPath, wanted.notices);
  writeFileSync(licencesPath, wanted.licences);
  console.log(`third_party: wrote ${noticesPath} and ${licencesPath}`);
}
