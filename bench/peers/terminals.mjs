// The terminals compared, and how each is started with a window of 130 × 35 cells and its
// default settings. Every one runs the benchmark's shell (SHELL, or Tevra's profile), so the
// shell's first command can stamp the time and the helper can be typed in any of them.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { EXE } from '../../tests/e2e/harness.mjs';

export const COLS = 130;
export const ROWS = 35;

function installed(command) {
  try {
    execFileSync('sh', ['-c', 'command -v "$0"', command], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

/** Tevra's settings document: one profile, the benchmark's shell, everything else default
 * but general and the profile's env. */
function writeTevraSettings(configHome, shell, { general = {}, env } = {}) {
  const folder = path.join(configHome, 'TevraTerminal');
  fs.mkdirSync(folder, { recursive: true });
  const profile = { id: 'bench', name: 'Bench', command: shell, args: [], source: 'custom', ...(env ? { env } : {}) };
  fs.writeFileSync(path.join(folder, 'settings.json'), JSON.stringify({ general: { defaultProfile: 'bench', ...general }, profiles: [profile] }));
}

// newTabs: how more shells are opened for the ten-shell figures: 'keys' presses
// Ctrl+Shift+T in the window (its tabs), 'windows' starts more instances.
// ready: for a terminal whose shell starts before its window takes keys, whether the
// window takes them now.
/** Tevra built as exe: name 'Tevra' for TEVRA_EXE, 'Tevra B' for a second build to compare;
 * settings as writeTevraSettings takes them. */
function tevra(name, exe, variable, settings = {}) {
  return {
    name,
    tevra: true,
    newTabs: 'keys',
    missing: () => (fs.existsSync(exe) ? null : `${exe} not found (set ${variable} to a release build)`),
    command: () => [exe],
    prepare: (instance) => writeTevraSettings(instance.env.XDG_CONFIG_HOME, instance.env.SHELL, settings),
    // The first tab's shell starts while the page loads; the page is there once it has
    // taken that shell over, which the log says.
    ready: (instance) => {
      const log = path.join(instance.env.XDG_STATE_HOME, 'TevraTerminal', 'logs', 'tevra-terminal.log');
      return fs.existsSync(log) && fs.readFileSync(log, 'utf8').includes('terminal da primeira aba entregue à página');
    },
  };
}

/** Tevra (and Tevra B) with "restore the last session" off and on, for the key's answer while
 * the session file is written (names without spaces: typed commands hold the folders named
 * after them): every shell (TPB_BUSY) fills its scroll-back and keeps writing
 * into its terminal, so with restore on the page hands the host the scroll-backs and the
 * host writes the file at every save. */
export function tevraSessionVariants() {
  const builds = [['Tevra', EXE, 'TEVRA_EXE'], ...(process.env.TEVRA_EXE_B ? [['Tevra B', path.resolve(process.env.TEVRA_EXE_B), 'TEVRA_EXE_B']] : [])];
  return builds.flatMap(([name, exe, variable]) =>
    ['newTab', 'restore'].map((onStart) => ({
      ...tevra(`${name.replace(' ', '-')}:restore-${onStart === 'restore' ? 'on' : 'off'}`, exe, variable, { general: { onStart }, env: { TPB_BUSY: '1' } }),
      restore: onStart === 'restore',
    })),
  );
}

// TEVRA_EXE_B: a second build of Tevra, run interleaved with the first to measure a change.
export const TERMINALS = [
  tevra('Tevra', EXE, 'TEVRA_EXE'),
  ...(process.env.TEVRA_EXE_B ? [tevra('Tevra B', path.resolve(process.env.TEVRA_EXE_B), 'TEVRA_EXE_B')] : []),
  {
    name: 'xterm',
    newTabs: 'windows',
    missing: () => (installed('xterm') ? null : 'xterm is not installed (bench/peers/setup.sh)'),
    command: () => ['xterm', '-geometry', `${COLS}x${ROWS}`],
  },
  {
    name: 'xfce4-terminal',
    newTabs: 'keys',
    missing: () => (installed('xfce4-terminal') ? null : 'xfce4-terminal is not installed (bench/peers/setup.sh)'),
    // Its own process, not a window of a shared server, so its tree is its own.
    command: () => ['xfce4-terminal', '--disable-server', `--geometry=${COLS}x${ROWS}`],
  },
  {
    name: 'Alacritty',
    newTabs: 'windows',
    missing: () => (installed('alacritty') ? null : 'alacritty is not installed (bench/peers/setup.sh)'),
    command: () => ['alacritty', '-o', `window.dimensions.columns=${COLS}`, '-o', `window.dimensions.lines=${ROWS}`],
  },
  {
    name: 'kitty',
    newTabs: 'keys',
    missing: () => (installed('kitty') ? null : 'kitty is not installed (bench/peers/setup.sh)'),
    // kitty takes the account's shell, not SHELL, unless told.
    command: (shell) => ['kitty', '-o', `shell=${shell}`, '-o', `initial_window_width=${COLS}c`, '-o', `initial_window_height=${ROWS}c`, '-o', 'remember_window_size=no'],
  },
  {
    name: 'foot',
    newTabs: 'windows',
    wayland: true,
    missing: () => (installed('foot') && installed('weston') ? null : 'foot or weston is not installed (bench/peers/setup.sh)'),
    command: () => ['foot', `--window-size-chars=${COLS}x${ROWS}`],
  },
];
