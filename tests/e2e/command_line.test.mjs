// The executable's own command line: --help and --version answer and exit without
// starting anything (no display, no running instance needed), an argument it does not
// take is a one-line error with exit status 2, and both speak the user's language.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { EXE } from './harness.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const PROJECT_VERSION = /project\(TevraTerminal VERSION ([0-9.]+)/.exec(
  fs.readFileSync(path.join(ROOT, 'CMakeLists.txt'), 'utf8'),
)[1];

/** Runs the executable with args and no display, in folders of its own (Brazilian Portuguese unless `locale` says). */
function run(t, args, locale = { LANG: 'pt_BR.UTF-8' }) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-cli-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const runtime = path.join(root, 'runtime');
  fs.mkdirSync(runtime, { mode: 0o700 });
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime, XDG_CONFIG_HOME: root, XDG_STATE_HOME: root, HOME: root };
  for (const name of ['LANGUAGE', 'LC_ALL', 'LC_MESSAGES', 'LANG']) delete env[name];
  Object.assign(env, locale);
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const result = spawnSync(EXE, args, { env, cwd: root, encoding: 'utf8', timeout: 60000 });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr, root };
}

test('--help and --version answer on standard output and start nothing', (t) => {
  for (const args of [['--help'], ['-h'], ['-d', '/tmp', '--help']]) {
    const r = run(t, args);
    assert.equal(r.status, 0, `${args}: ${r.stderr}`);
    assert.match(r.stdout, /^Uso: tevra-terminal \[opções\] \[-e COMANDO \[ARGUMENTOS…\]\]\n/, String(args));
    assert.match(r.stdout, /-d, --directory PASTA/);
    assert.equal(r.stderr, '', String(args));
    // Nothing started: no log and no single-instance socket were made.
    assert.deepEqual(fs.readdirSync(r.root).sort(), ['runtime'], String(args));
    assert.deepEqual(fs.readdirSync(path.join(r.root, 'runtime')), [], String(args));
  }
  const version = run(t, ['--version']);
  assert.equal(version.status, 0, version.stderr);
  assert.equal(version.stdout, `Tevra Terminal ${PROJECT_VERSION}\n`);
  assert.equal(version.stderr, '');
});

test('an argument the program does not take is a one-line error with status 2', (t) => {
  const cases = [
    { args: ['--bogus'], err: 'tevra-terminal: opção desconhecida: --bogus (veja tevra-terminal --help)\n' },
    { args: ['-d', '/tmp', 'stray'], err: 'tevra-terminal: argumento inesperado: stray (veja tevra-terminal --help)\n' },
    { args: ['--display'], err: 'tevra-terminal: a opção --display precisa de um valor (veja tevra-terminal --help)\n' },
  ];
  for (const { args, err } of cases) {
    const r = run(t, args);
    assert.equal(r.status, 2, String(args));
    assert.equal(r.stdout, '', String(args));
    assert.equal(r.stderr, err, String(args));
  }
});

test('--help and usage errors speak the language of the locale, English for any other', (t) => {
  const cases = [
    { locale: { LANG: 'en_US.UTF-8' }, help: /^Usage: tevra-terminal \[options\]/, option: '-T, --title TITLE',
      err: 'tevra-terminal: unknown option: --bogus (see tevra-terminal --help)\n' },
    { locale: { LANG: 'es_ES.UTF-8' }, help: /^Uso: tevra-terminal \[opciones\]/, option: '-T, --title TÍTULO',
      err: 'tevra-terminal: opción desconocida: --bogus (consulte tevra-terminal --help)\n' },
    { locale: { LANG: 'pt_BR.UTF-8' }, help: /^Uso: tevra-terminal \[opções\]/, option: '-T, --title TÍTULO',
      err: 'tevra-terminal: opção desconhecida: --bogus (veja tevra-terminal --help)\n' },
    { locale: { LANG: 'de_DE.UTF-8' }, help: /^Usage: tevra-terminal \[options\]/, option: '-e COMMAND',
      err: 'tevra-terminal: unknown option: --bogus (see tevra-terminal --help)\n' },
    { locale: { LANG: 'pt_BR.UTF-8', LANGUAGE: 'es' }, help: /^Uso: tevra-terminal \[opciones\]/, option: '--working-directory',
      err: 'tevra-terminal: opción desconocida: --bogus (consulte tevra-terminal --help)\n' },
    { locale: {}, help: /^Usage: tevra-terminal \[options\]/, option: '-- COMMAND',
      err: 'tevra-terminal: unknown option: --bogus (see tevra-terminal --help)\n' },
  ];
  for (const { locale, help, option, err } of cases) {
    const shown = JSON.stringify(locale);
    const r = run(t, ['--help'], locale);
    assert.equal(r.status, 0, shown);
    assert.match(r.stdout, help, shown);
    assert.ok(r.stdout.includes(option), `${shown}: ${r.stdout}`);
    const bad = run(t, ['--bogus'], locale);
    assert.equal(bad.status, 2, shown);
    assert.equal(bad.stderr, err, shown);
  }
});

test('the folder option forms, the title and the command still start the app', (t) => {
  // Without a display the window cannot open: the launch gets past the command line and
  // fails later, with the app's own start-up failure (status 1), not a usage error.
  for (const args of [['-d', '/tmp'], ['--directory', '/tmp'], ['--directory=/tmp'], ['-d'],
    ['--working-directory', '/tmp'], ['--working-directory=/tmp'], ['-T', 'Title'], ['--title', 'Title'],
    ['-e', 'sh', '-c', 'exit 0'], ['--', 'ls', '--bogus'], ['-e', 'vi', '--help']]) {
    // No locale: GTK warns on standard error about one the C library does not have.
    const r = run(t, args, {});
    assert.equal(r.status, 1, `${args}: ${r.stderr}`);
    assert.match(r.stderr, /^falha ao iniciar o Tevra Terminal: nenhuma tela gráfica disponível/, String(args));
  }
});
