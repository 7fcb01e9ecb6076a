// The npm packages bundled into the page: the production build of view/ is run in memory
// and every module that put code into the bundle is traced to the package folder it came
// from; versions come from the lock file, licence texts from the packages' own files.
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, relative, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { copyrightLine, readLicenceFiles } from './licence_text.mjs';

// The build's module ids: node_modules paths, the page's own sources, and virtual modules
// ("\0name/…") that a plugin or the bundler adds, such as the bundler's module runtime.
async function bundledModuleIds(viewDir) {
  const vitePath = createRequire(join(viewDir, 'package.json')).resolve('vite');
  const { build } = await import(pathToFileURL(vitePath).href);
  const ids = new Set();
  await build({
    root: viewDir,
    logLevel: 'silent',
    build: { write: false },
    plugins: [{
      name: 'tevra-bundled-modules',
      generateBundle(_options, bundle) {
        for (const output of Object.values(bundle)) {
          if (output.type !== 'chunk') continue;
          for (const [id, info] of Object.entries(output.modules)) {
            // A module whose code was shaken out entirely ships nothing.
            if (info.renderedLength > 0) ids.add(id);
          }
        }
      },
    }],
  });
  return [...ids];
}

// "node_modules/a/node_modules/@b/c" for a file inside that package: the lock file's key.
function lockKeyOf(relPath) {
  const parts = relPath.split(sep);
  const last = parts.lastIndexOf('node_modules');
  const nameLength = parts[last + 1].startsWith('@') ? 2 : 1;
  return parts.slice(0, last + 1 + nameLength).join('/');
}

function homePage(manifest) {
  if (manifest.homepage) return manifest.homepage;
  const repo = typeof manifest.repository === 'object' ? manifest.repository?.url : manifest.repository;
  if (!repo) return '';
  return repo.replace(/^git\+/, '').replace(/^git:\/\//, 'https://').replace(/\.git$/, '');
}

// Returns { components, problems }: one component per bundled package folder.
export async function bundledPackages(viewFolder) {
  const viewDir = resolve(viewFolder);
  const lock = JSON.parse(readFileSync(join(viewDir, 'package-lock.json'), 'utf8'));
  const problems = [];
  const keys = new Set();
  // Packages without a licence file of their own, for the second pass below.
  const unlicensed = [];
  let ids;
  try {
    ids = await bundledModuleIds(viewDir);
  } catch (error) {
    return { components: [], problems: [`the page's production build failed: ${error.message}`] };
  }
  for (const id of ids) {
    if (id.startsWith('\0')) {
      // Virtual modules are named after the package that makes them.
      const name = id.slice(1).split('/')[0];
      if (lock.packages[`node_modules/${name}`]) keys.add(`node_modules/${name}`);
      else problems.push(`the page bundles the module ${JSON.stringify(id.slice(1))}, whose package is unknown`);
      continue;
    }
    const rel = relative(viewDir, id.split('?')[0]);
    if (rel.split(sep).includes('node_modules')) keys.add(lockKeyOf(rel));
    else if (rel.startsWith('..')) problems.push(`the page bundles ${id}, which is outside view/`);
  }

  const components = [];
  for (const key of keys) {
    const locked = lock.packages[key];
    const packageDir = join(viewDir, key);
    const manifest = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
    if (!locked) {
      problems.push(`${manifest.name} is bundled from ${key}, which view/package-lock.json does not list; run npm ci in view/`);
      continue;
    }
    if (manifest.version !== locked.version) {
      problems.push(`view/${key} holds ${manifest.name} ${manifest.version}, but view/package-lock.json says ${locked.version}; run npm ci in view/`);
      continue;
    }
    const texts = readLicenceFiles(packageDir, readdirSync(packageDir));
    if (texts.length === 0) {
      unlicensed.push({ manifest, version: locked.version, licence: locked.license ?? manifest.license ?? '' });
      continue;
    }
    components.push({
      name: manifest.name,
      version: locked.version,
      licence: locked.license ?? manifest.license ?? '',
      homePage: homePage(manifest),
      copyright: copyrightLine(texts.join('\n')),
      texts,
    });
  }
  // A package published from a folder of another bundled package's repository (an add-on of
  // a monorepo) under the same licence is covered by that package's licence file.
  for (const { manifest, version, licence } of unlicensed) {
    const home = homePage(manifest);
    const parent = components.find((c) => c.homePage !== '' && home.startsWith(`${c.homePage}/`) && c.licence === licence);
    if (!parent) {
      problems.push(`${manifest.name} ${version} ships no licence file`);
      continue;
    }
    components.push({ name: manifest.name, version, licence, homePage: home, copyright: parent.copyright, texts: parent.texts });
  }
  components.sort((a, b) => a.name.localeCompare(b.name) || a.version.localeCompare(b.version));
  return { components, problems };
}
