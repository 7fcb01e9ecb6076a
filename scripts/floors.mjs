#!/usr/bin/env node
// The floor order of the two source trees, and its check: a file may use only folders on the
// floors below its own, never one above it and never another folder on its own floor. The
// view's imports under view/src and the host's `#include "<folder>/..."` lines under src/ are
// read as text; every import that breaks the order is reported with its file and the import.
// Usage: node scripts/floors.mjs [root]   (exits 1 when anything breaks the order)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

/**
 * The view's floors, lowest first. Files directly in view/src (the entry point) stand above
 * every floor. find uses terminal's widget and themes' colours, and keybindings runs
 * terminal's commands: both stand a floor above terminal and themes.
 */
export const VIEW_FLOORS = [
  ['i18n', 'text', 'bridge'],
  ['document'],
  ['stores'],
  ['layout'],
  ['ui'],
  ['terminal', 'themes'],
  ['keybindings', 'find'],
  ['chrome', 'settings'],
  ['app'],
];

/** The host's libraries, lowest first; src/main.cpp stands above them all. */
export const HOST_FLOORS = [['support'], ['platform'], ['shells'], ['pty'], ['commands'], ['bridge'], ['app'], ['window']];

const VIEW_SOURCE = /\.(ts|tsx|mts|js|jsx|mjs|css)$/;
const HOST_SOURCE = /\.(h|hpp|cpp|cc|mm)$/;
// `import … from '…'`, `export … from '…'`, `import '…'` and `import('…')`; comments are not skipped.
const VIEW_IMPORT = /(?:\bfrom\s*|\bimport\s*\(?\s*)(['"])([^'"\n]+)\1/g;
const CSS_IMPORT = /@import\s+(?:url\()?\s*(['"])([^'"\n]+)\1/g;
const HOST_INCLUDE = /^\s*#\s*include\s*"([^"\n]+)"/gm;

function floorOf(floors) {
  const index = new Map();
  floors.forEach((folders, level) => folders.forEach((folder) => index.set(folder, level)));
  return index;
}

function sourceFiles(dir, pattern, out = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) sourceFiles(full, pattern, out);
    else if (pattern.test(entry.name)) out.push(full);
  }
  return out;
}

function lineOf(text, offset) {
  return text.slice(0, offset).split('\n').length;
}

/**
 * The one rule of both trees: `from` (a folder, or null for a file above every floor) may use
 * `to` when both are the same folder or `to` stands on a lower floor. Returns why not, or null.
 */
function breach(levels, from, to) {
  if (to === from) return null;
  if (!levels.has(to)) return `${to} has no floor`;
  if (from === null) return null;
  if (!levels.has(from)) return `${from} has no floor`;
  const own = levels.get(from);
  const other = levels.get(to);
  if (other < own) return null;
  return other === own ? `${to} stands on the floor of ${from}` : `${to} stands above ${from}`;
}

/** Every import under <root>/view/src that breaks VIEW_FLOORS, as "file:line: imports 'x': why". */
export function checkView(root, floors = VIEW_FLOORS) {
  const levels = floorOf(floors);
  const base = path.join(root, 'view', 'src');
  const problems = [];
  for (const file of sourceFiles(base, VIEW_SOURCE)) {
    const own = path.relative(base, file).split(path.sep);
    const from = own.length > 1 ? own[0] : null;
    const text = fs.readFileSync(file, 'utf8');
    const pattern = file.endsWith('.css') ? CSS_IMPORT : VIEW_IMPORT;
    for (const match of text.matchAll(pattern)) {
      const spec = match[2];
      if (!spec.startsWith('.')) continue; // a package
      const target = path.relative(base, path.resolve(path.dirname(file), spec)).split(path.sep);
      const where = `${path.relative(root, file)}:${lineOf(text, match.index)}: imports '${spec}'`;
      if (target[0] === '..') {
        problems.push(`${where}: it lies outside view/src`);
        continue;
      }
      if (target.length === 1) {
        if (from !== null) problems.push(`${where}: the files of view/src itself stand above every floor`);
        continue;
      }
      const why = breach(levels, from, target[0]);
      if (why) problems.push(`${where}: ${why}`);
    }
  }
  return problems;
}

/** Every `#include "<folder>/…"` under <root>/src that breaks HOST_FLOORS. */
export function checkHost(root, floors = HOST_FLOORS) {
  const levels = floorOf(floors);
  const base = path.join(root, 'src');
  const problems = [];
  for (const file of sourceFiles(base, HOST_SOURCE)) {
    const own = path.relative(base, file).split(path.sep);
    const from = own.length > 1 ? own[0] : null;
    const text = fs.readFileSync(file, 'utf8');
    for (const match of text.matchAll(HOST_INCLUDE)) {
      const include = match[1];
      const parts = include.split('/');
      // A header beside the file, or one generated into the build tree, names no library.
      if (parts.length < 2 || !levels.has(parts[0])) continue;
      const why = breach(levels, from, parts[0]);
      if (why) problems.push(`${path.relative(root, file)}:${lineOf(text, match.index)}: includes "${include}": ${why}`);
    }
  }
  return problems;
}

function main() {
  const root = path.resolve(process.argv[2] ?? path.join(path.dirname(fileURLToPath(import.meta.url)), '..'));
  const problems = [...checkView(root), ...checkHost(root)];
  for (const problem of problems) console.error(problem);
  if (problems.length > 0) {
    console.error(`${problems.length} import(s) break the floor order`);
    process.exit(1);
  }
  console.log('every import keeps the floor order');
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
