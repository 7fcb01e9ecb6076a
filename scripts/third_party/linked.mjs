// The libraries in the host executable: the shared libraries it names as NEEDED, traced to
// the Debian packages that install them, plus the header-only libraries compiled into it.
// Source packages and home pages come from dpkg, licence texts from each package's
// /usr/share/doc/<pkg>/copyright and the common licence texts it refers to. No version is
// recorded: Debian's security updates change it within a release (WebKitGTK moves even its
// upstream minor version), so a component is named by its package and the release
// (/etc/os-release) that provides it.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import { basename } from 'node:path';
import { copyrightLine } from './licence_text.mjs';

// Header-only libraries leave no NEEDED entry (CMakeLists.txt: nlohmann_json).
const COMPILED_IN = ['nlohmann-json3-dev'];

// Copyright files not in Debian's machine-readable format carry no License field, and
// their first copyright line is some bundled part's (LLVM's, in GCC's file): both are
// named here.
const LICENCE_BY_SOURCE = [
  [/^gcc-\d+$/, 'GPL-3.0-or-later WITH GCC-exception-3.1', 'Copyright (C) Free Software Foundation, Inc.'],
  [/^glibc$/, 'LGPL-2.1-or-later', 'Copyright (C) Free Software Foundation, Inc.'],
];

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  if (result.error) return { ok: false, out: '', err: result.error.message };
  return { ok: result.status === 0, out: result.stdout, err: result.stderr.trim() };
}

function neededLibraries(exe, problems) {
  const elf = run('readelf', ['-d', '--wide', exe]);
  if (!elf.ok) {
    problems.push(`cannot read the linked libraries of ${exe}: ${elf.err}`);
    return [];
  }
  const sonames = [...elf.out.matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)].map((m) => m[1]);
  const ldd = run('ldd', [exe]);
  if (!ldd.ok) {
    problems.push(`cannot resolve the linked libraries of ${exe}: ${ldd.err}`);
    return [];
  }
  const paths = new Map([...ldd.out.matchAll(/^\s*(\S+) => (\/\S+)/gm)].map((m) => [m[1], m[2]]));
  return sonames.map((soname) => ({ soname, path: paths.get(soname) }));
}

// With merged /usr a library is reached as /lib/… and /usr/lib/…, but dpkg knows one of
// them; all forms of all libraries go to one dpkg query, which reads its database once.
function owningPackages(paths) {
  const forms = paths.map((path) => {
    const own = new Set([path, realpathSync(path)]);
    for (const p of [...own]) own.add(p.startsWith('/usr/') ? p.slice(4) : `/usr${p}`);
    return [...own];
  });
  // Paths dpkg does not know make it exit non-zero; the ones it knows are still printed.
  const found = run('dpkg-query', ['-S', ...forms.flat()]);
  const owner = new Map();
  for (const m of found.out.matchAll(/^([^:,\s]+)(?::[a-z0-9]+)?(?:, [^,:\s]+(?::[a-z0-9]+)?)*: (\/.*)$/gm)) owner.set(m[2], m[1]);
  return forms.map((own) => own.map((p) => owner.get(p)).find(Boolean) ?? null);
}

function paragraphs(text) {
  return text.split(/\n\s*\n/).map((block) => {
    const fields = {};
    let last = null;
    for (const line of block.split('\n')) {
      const field = /^([A-Za-z-]+):\s*(.*)$/.exec(line);
      if (field) { last = field[1].toLowerCase(); fields[last] = field[2].trim(); }
      else if (last && /^\s/.test(line) && !fields[last]) fields[last] = line.trim();
      else if (last === 'copyright' && /^\s/.test(line)) fields.copyrightLines = (fields.copyrightLines ?? 1) + 1;
    }
    return fields;
  });
}

function licenceAndCopyright(source, text) {
  if (/^Format:/.test(text)) {
    const all = paragraphs(text);
    const main = all.find((p) => p.files === '*') ?? all.find((p) => p.license) ?? {};
    const holder = main.copyright ?? '';
    // The main paragraph lists many holders; the first stands for them.
    const more = main.copyrightLines > 1 ? ' and others' : '';
    return {
      licence: main.license ?? '',
      copyright: !holder || /^(copyright|\(c\)|©)/i.test(holder) ? holder + more : `Copyright ${holder}${more}`,
    };
  }
  const known = LICENCE_BY_SOURCE.find(([pattern]) => pattern.test(source));
  return { licence: known ? known[1] : '', copyright: known ? known[2] : copyrightLine(text) };
}

function commonLicencesIn(text) {
  const names = new Set();
  for (const m of text.matchAll(/\/usr\/share\/common-licenses\/([A-Za-z0-9.+_-]+)/g)) {
    const path = `/usr/share/common-licenses/${m[1].replace(/\.+$/, '')}`;
    // "GPL" is a link to the newest version: keep one text per file.
    if (existsSync(path)) names.add(basename(realpathSync(path)));
  }
  return [...names].sort();
}

function describePackage(pkg, linkedAs, problems) {
  const query = run('dpkg-query', ['-W', '-f', '${source:Package}\t${Homepage}', pkg]);
  if (!query.ok) {
    problems.push(`${pkg} is not installed: ${query.err}; run scripts/setup.sh`);
    return null;
  }
  const [source, homePage] = query.out.split('\t');
  const file = `/usr/share/doc/${pkg}/copyright`;
  if (!existsSync(file)) {
    problems.push(`${pkg} has no ${file}`);
    return null;
  }
  const text = readFileSync(file, 'utf8').trim();
  const { licence, copyright } = licenceAndCopyright(source, text);
  if (!licence) problems.push(`no licence id is known for ${pkg} (source ${source}); add it to scripts/third_party/linked.mjs`);
  return { name: pkg, source, linkedAs, licence, homePage, copyright, texts: [text], commonLicences: commonLicencesIn(text) };
}

// "Debian 12 (bookworm)": the distribution release whose packages the host's libraries are.
function distributionRelease(problems) {
  const file = '/etc/os-release';
  if (!existsSync(file)) {
    problems.push(`${file} is missing, so the release that provides the linked libraries is unknown`);
    return '';
  }
  const fields = Object.fromEntries([...readFileSync(file, 'utf8').matchAll(/^([A-Z_]+)="?([^"\n]*)"?$/gm)].map((m) => [m[1], m[2]]));
  const distribution = fields.ID ? fields.ID[0].toUpperCase() + fields.ID.slice(1) : fields.NAME;
  return [distribution, fields.VERSION ?? fields.VERSION_ID].filter(Boolean).join(' ');
}

// Returns { components, release, problems }: one component per Debian package.
export function linkedPackages(exe) {
  const problems = [];
  const release = distributionRelease(problems);
  const linkedAs = new Map();
  const needed = neededLibraries(exe, problems);
  const unresolved = needed.filter((lib) => !lib.path);
  for (const { soname } of unresolved) problems.push(`${basename(exe)} links ${soname}, which the loader does not find`);
  const resolved = needed.filter((lib) => lib.path);
  const owners = owningPackages(resolved.map((lib) => lib.path));
  resolved.forEach(({ soname }, i) => {
    const pkg = owners[i];
    if (!pkg) problems.push(`no Debian package installs ${soname}, which ${basename(exe)} links`);
    else linkedAs.set(pkg, [...(linkedAs.get(pkg) ?? []), soname]);
  });
  for (const pkg of COMPILED_IN) linkedAs.set(pkg, ['compiled in']);
  const components = [...linkedAs]
    .map(([pkg, how]) => describePackage(pkg, how, problems))
    .filter(Boolean)
    .sort((a, b) => a.name.localeCompare(b.name));
  return { components, release, problems };
}

// The common licence texts the host components refer to, each once.
export function commonLicenceTexts(host) {
  const all = [...new Set(host.flatMap((c) => c.commonLicences))].sort();
  return all.map((name) => ({ name, text: readFileSync(`/usr/share/common-licenses/${name}`, 'utf8').trim() }));
}
