// Tevra Terminal beside peer terminals (not a test): throughput, launch, memory and idle CPU,
// every terminal on one Xvfb under openbox, interleaved (A B C … A B C …), medians of N runs.
//
//   bash bench/peers/setup.sh                                   # the peers, once
//   TEVRA_EXE=build/tevra-terminal node bench/peers/peers_bench.mjs [--runs 3] [--mib 32] [--only Tevra,xterm]
//   TEVRA_EXE_B=other/tevra-terminal adds 'Tevra B', a second build, to the interleaved runs.
//   node bench/peers/peers_bench.mjs --check-foot               # whether foot runs here
//   --screenshots keeps the screen after each one-shell cat in test-artifacts/peers/.
//   --screen-only takes only the launch and screen figures (one shell, no cat).
//   --session-writes takes only Tevra's key answer on screen in the newest of ten busy tabs,
//   with "restore the last session" off and on (the session file written meanwhile).
//   --grid takes only Tevra's key echo in a grid of seven cells, with the others idle and
//   with five of them running `yes` (the peers have no grid view).
//   --background takes only Tevra's throughput in a tab that is not shown, beside the same
//   cat in the shown tab.
//
// Each terminal runs the benchmark's bash, whose start-up file stamps the time the shell's
// first command runs. Commands are typed with real X key events (xdotool) into the focused
// window; the throughput helper (helper.py) times a cat until the terminal answers a
// cursor-position request sent after the data. What the screen shows is read from the X
// screen's pixels (screen_probe.c): the first frame with the shell's first output, and the
// frame with a program's answer to a key (echo_blocks.py).
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { testDisplay } from '../../tests/e2e/display.mjs';
import { ARTIFACTS } from '../../tests/e2e/harness.mjs';
import { until } from '../../tests/e2e/poll.mjs';
import { processTable } from '../../tests/e2e/processes.mjs';
import { xtool } from '../../tests/e2e/x11.mjs';
import { COLS, ROWS, TERMINALS, tevraSessionVariants } from './terminals.mjs';
import { endTrees, otherWebKitProcesses, treeAnonymousMiB, treeCpuPercent, treePids, treePssMB } from './tree.mjs';
import { startWeston } from './weston.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const SETTLE_MS = 5000; // after the last shell started, before anything counts as idle
const CPU_WINDOW_MS = 10000;
const AFTER_CAT_MS = 10000;
const LAUNCH_LIMIT_MS = 60000;
const CAT_LIMIT_MS = 600000;
const PEAK_SAMPLE_MS = 250;
const BURST_BEFORE_KEY_MS = 2000; // the burst is well under way when the key is pressed
const TEN = 10;
// 256-colour indices: the block the shell's start-up file prints, and the key program's
// palette (its first block, then one colour per key).
const FIRST_COLOUR = 201;
const KEY_PALETTE = [196, 46, 21, 226, 51, 208, 93, 118, 27, 214, 129, 160, 82, 33, 220, 165, 45, 202, 57, 154, 39];

const { values: options } = parseArgs({
  options: {
    runs: { type: 'string', default: '3' },
    mib: { type: 'string', default: '32' },
    only: { type: 'string' },
    'check-foot': { type: 'boolean', default: false },
    screenshots: { type: 'boolean', default: false },
    'screen-only': { type: 'boolean', default: false },
    'session-writes': { type: 'boolean', default: false },
    grid: { type: 'boolean', default: false },
    background: { type: 'boolean', default: false },
  },
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const log = (line) => process.stderr.write(`${line}\n`);

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tpb-'));
const live = new Set(); // instances still running, for the clean-up
let weston = null;

async function cleanUp() {
  for (const instance of live) await endTrees(instance.roots).catch((e) => log(`clean-up: ${e.message}`));
  live.clear();
  await weston?.stop();
  fs.rmSync(root, { recursive: true, force: true });
}

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, () => {
    log(`${signal}: ending the terminals`);
    cleanUp().finally(() => process.exit(130));
  });
}

/** The benchmark's text: lines of 78 columns, as close to mib MiB as whole lines allow. */
function writeData(file, mib) {
  const line = 79; // 78 columns and the newline
  const lines = Math.floor((mib * 1048576) / line);
  const alphabet = 'abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ.,;:-+=()[]{}';
  const text = Buffer.alloc(lines * line);
  for (let i = 0; i < lines; i++) {
    for (let c = 0; c < 78; c++) text[i * line + c] = alphabet.charCodeAt((i + c * 7) % alphabet.length);
    text[i * line + 78] = 10;
  }
  fs.writeFileSync(file, text);
}

/** The shell every terminal runs: bash with a start-up file that stamps the time. */
function writeShell() {
  const rc = path.join(root, 'rc.bash');
  // The shell's first output is a block of FIRST_COLOUR, six rows of 40 cells.
  const block = `printf '\\033[48;5;${FIRST_COLOUR}m%40s\\033[0m\\n' '' '' '' '' '' ''`;
  // TPB_BUSY (a profile's variable): 2,000 coloured 78-column lines into the scroll-back,
  // then a counter rewritten at the top right every 100 ms (cursor saved and restored).
  const busy = [
    'if [ -n "$TPB_BUSY" ]; then',
    `  for i in $(seq 2000); do printf '\\033[3%dm%05d\\033[0m %s\\n' $((i % 7 + 1)) "$i" '${'lorem ipsum dolor sit amet, '.repeat(3).slice(0, 72)}'; done`,
    `  ( n=0; while :; do n=$((n + 1)); printf '\\0337\\033[1;100Htick %d\\0338' "$n"; sleep 0.1; done ) &`,
    'fi',
  ].join('\n');
  fs.writeFileSync(rc, `printf '%s\\n' "$EPOCHREALTIME" >> "$TPB_RUN/stamps"\n${block}\n${busy}\nPS1='$ '\n`);
  const shell = path.join(root, 'shell.sh');
  fs.writeFileSync(shell, `#!/bin/sh\nexec /bin/bash --rcfile ${rc} -i\n`, { mode: 0o755 });
  return shell;
}

let instances = 0;
let probe = null; // the compiled screen_probe, when it builds here

/** Builds screen_probe.c into the temporary folder; null (and a line) when it cannot. */
function buildProbe() {
  const exe = path.join(root, 'screen_probe');
  try {
    execFileSync('cc', ['-O2', '-o', exe, path.join(HERE, 'screen_probe.c'), '-lX11', '-lXext', '-lXtst'], { stdio: 'pipe' });
    return exe;
  } catch (error) {
    console.log(`no screen figures: screen_probe.c does not build here (bench/peers/setup.sh): ${String(error.stderr ?? error.message).trim()}`);
    return null;
  }
}

/** Runs the probe with args on the display; resolves once it wrote out (its text), or fails. */
function runProbe(display, args, out, what) {
  const child = spawn(probe, args, { env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const done = new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', (code) => (code === 0 ? resolve(fs.readFileSync(out, 'utf8')) : reject(new Error(`${what}: ${errors.trim() || `the probe ended (${code})`}`))));
  });
  done.catch(() => {});
  return { child, done };
}

/** A terminal's name as a file name: paths are typed into its shell, which splits them at spaces. */
const fileName = (terminal) => terminal.name.replace(/\s+/g, '-');

/** Starts one window of terminal; resolves once its shell stamped the time. The shells of
 * more windows or tabs of it stamp into the same folder (share). With watch, it also reads
 * the screen from just before the start and resolves once the shell's first output is on it
 * (firstFrameMs). */
async function launch(terminal, display, shell, data, share = null, watch = false) {
  const dir = share?.dir ?? path.join(root, `${fileName(terminal)}-${++instances}`);
  // One home per terminal for the whole invocation: its caches (fonts, shaders, the web
  // engine's) stay warm from launch to launch, as on a desktop.
  const home = path.join(root, `home-${fileName(terminal)}`);
  if (!share) {
    for (const sub of ['config', 'state']) fs.mkdirSync(path.join(dir, sub), { recursive: true });
    fs.mkdirSync(path.join(dir, 'runtime'), { mode: 0o700 });
    fs.mkdirSync(home, { recursive: true });
  }
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_CONFIG_HOME: path.join(dir, 'config'),
    XDG_STATE_HOME: path.join(dir, 'state'),
    XDG_RUNTIME_DIR: path.join(dir, 'runtime'),
    SHELL: shell,
    TPB_RUN: dir,
    TPB_HELPER: path.join(HERE, 'helper.py'),
    TPB_KEY_HELPER: path.join(HERE, 'key_during_burst.py'),
    TPB_DATA: data,
    ...(terminal.wayland ? weston.env : {}),
  };
  // WebKit's sandbox cannot start as root (as in the end-to-end harness).
  if (process.getuid?.() === 0) env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = '1';
  if (!share) terminal.prepare?.({ env });
  const instance = share ?? { terminal, dir, env, roots: [], window: null };
  live.add(instance);
  const stamps = path.join(dir, 'stamps');
  const before = stampCount(stamps);
  const out = fs.openSync(path.join(dir, `${fileName(terminal)}.log`), 'a');
  const [command, ...args] = terminal.command(shell);
  let watcher = null;
  if (watch && probe) {
    const ready = path.join(dir, `probe-ready-${instances}`);
    fs.rmSync(ready, { force: true });
    const out = path.join(dir, `first-frame-${instances}`);
    watcher = runProbe(display, ['first', String(FIRST_COLOUR), ready, out], out, `${terminal.name}'s first output on screen`);
    await until(() => {
      if (watcher.child.exitCode !== null) throw new Error(`the screen probe ended (${watcher.child.exitCode})`);
      return fs.existsSync(ready);
    }, 'the screen probe to start', LAUNCH_LIMIT_MS);
  }
  const startMs = Date.now();
  // A process group of its own: whatever the terminal signals stays among its processes.
  const child = spawn(command, args, { env, cwd: env.HOME, stdio: ['ignore', out, out], detached: true });
  fs.closeSync(out);
  let failure = null;
  child.on('error', (error) => (failure = error));
  if (child.pid) instance.roots.push(child.pid);
  const stamp = await waitForStamp(instance, before, () => {
    if (failure) throw new Error(`${command} did not start: ${failure.message}`);
    if (child.exitCode !== null) throw new Error(`${command} ended (${child.exitCode}) before its shell ran; see ${dir}`);
  });
  const firstFrameMs = watcher ? Number(await watcher.done) - startMs : undefined;
  return { instance, launchMs: stamp - startMs, firstFrameMs };
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

/** Runs echo_blocks.py in the shell and presses a key for each colour after its first with
 * XTEST; resolves to the times from each press to the frame with the answer, in ms. With
 * start, the probe creates that file once it found the block, before its first press. */
async function keyEchoes(instance, display, window, start = null) {
  const out = path.join(instance.dir, `echoes-${++cats}`);
  const palette = KEY_PALETTE.join(',');
  const args = ['keys', palette, out, ...(start ? [start] : [])];
  const watcher = runProbe(display, args, out, `${instance.terminal.name}'s answers to keys on screen`);
  await typeLine(display, window, `python3 '${path.join(HERE, 'echo_blocks.py')}' ${palette}`);
  return JSON.parse(await watcher.done);
}

function stampCount(file) {
  return fs.existsSync(file) ? readStamps(file).length : 0;
}

function readStamps(file) {
  return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((s) => Number(s) * 1000);
}

/** Waits until one more shell than before stamped; resolves to its time (ms since the epoch). */
async function waitForStamp(instance, before, check = () => {}) {
  const file = path.join(instance.dir, 'stamps');
  return until(
    () => {
      check();
      const stamps = fs.existsSync(file) ? readStamps(file) : [];
      return stamps.length > before ? stamps[before] : null;
    },
    `a shell of ${instance.terminal.name} to run its first command`,
    LAUNCH_LIMIT_MS,
  );
}

/** The window to type into: the newest top-level window of the newest root (foot's is weston's). */
async function windowOf(instance, display) {
  if (instance.terminal.wayland) return weston.window;
  const pid = instance.roots.at(-1);
  return until(async () => {
    const found = await xtool(display, 'xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).catch(() => '');
    return found.trim().split('\n').filter(Boolean).at(-1);
  }, `a window of ${instance.terminal.name} (process ${pid})`, LAUNCH_LIMIT_MS);
}

async function activate(display, window) {
  await xtool(display, 'xdotool', ['windowactivate', window]);
  await until(async () => (await xtool(display, 'xdotool', ['getactivewindow']).catch(() => '')).trim() === window, `window ${window} to be active`, 10000);
}

/** Types a command into the window with real X key events. */
async function typeLine(display, window, text) {
  await activate(display, window);
  await xtool(display, 'xdotool', ['type', '--delay', '12', '--', `${text}\n`]);
}

let cats = 0;

/** Types the helper's command; resolves to its record once written. sample() runs while
 * the terminal works. With gate, the shell waits for that file before it runs the helper,
 * and typed() runs once the command is typed. */
async function timeCat(instance, display, window, data, sample = () => {}, gate = null, typed = async () => {}) {
  const result = path.join(instance.dir, `cat-${++cats}`);
  const wait = gate ? `until [ -e '${gate}' ]; do sleep 0.01; done; ` : '';
  await typeLine(display, window, `${wait}python3 "$TPB_HELPER" '${data}' '${result}'`);
  await typed();
  const record = await until(
    () => {
      sample();
      return fs.existsSync(result) && JSON.parse(fs.readFileSync(result, 'utf8'));
    },
    `${instance.terminal.name} to finish the cat`,
    CAT_LIMIT_MS,
  );
  if (record.error) throw new Error(`the helper failed in ${instance.terminal.name}: ${record.error}`);
  return record;
}

/** Starts a burst in the shell, presses a key during it with a real X event; resolves to the
 * time from the press until the terminal has parsed the key's echo, in ms. */
async function keyDuringBurst(instance, display, window) {
  const result = path.join(instance.dir, `burst-${++cats}`);
  const started = `${result}-started`;
  await typeLine(display, window, `python3 "$TPB_KEY_HELPER" '${started}' '${result}'`);
  await until(() => fs.existsSync(started), `the burst in ${instance.terminal.name} to start`, LAUNCH_LIMIT_MS);
  await sleep(BURST_BEFORE_KEY_MS);
  const pressed = Date.now();
  await xtool(display, 'xdotool', ['key', 'k']);
  const record = await until(
    () => fs.existsSync(result) && JSON.parse(fs.readFileSync(result, 'utf8')),
    `${instance.terminal.name} to show the key typed during the burst`,
    CAT_LIMIT_MS,
  );
  if (record.error) throw new Error(`the burst helper failed in ${instance.terminal.name}: ${record.error}`);
  return record.shown * 1000 - pressed;
}

async function screenshot(display, name) {
  const folder = path.join(ARTIFACTS, 'peers');
  fs.mkdirSync(folder, { recursive: true });
  await xtool(display, 'import', ['-window', 'root', path.join(folder, `${name}.png`)]);
}

/** The window of instance once it takes keys, at Tevra's size for the cells' count when given. */
async function sizedWindow(instance, display, tevraSize) {
  const window = await windowOf(instance, display);
  const { terminal } = instance;
  if (terminal.ready) await until(() => terminal.ready(instance), `the window of ${terminal.name} to take keys`, LAUNCH_LIMIT_MS);
  if (tevraSize) await xtool(display, 'xdotool', ['windowsize', '--sync', window, String(tevraSize.width), String(tevraSize.height)]);
  return window;
}

async function end(instance) {
  live.delete(instance);
  await endTrees(instance.roots);
}

/** The window size that gives Tevra's terminal 130 × 35 cells, found once by resizing its
 * window and asking the shell for its size (two sizes give the cell size). */
async function tevraWindowSize(terminal, display, shell) {
  const { instance } = await launch(terminal, display, shell, '/dev/null');
  try {
    const window = await windowOf(instance, display);
    const geometry = await xtool(display, 'xdotool', ['getwindowgeometry', window]);
    let [, width, height] = /Geometry: (\d+)x(\d+)/.exec(geometry).map(Number);
    const cellsAt = async (w, h) => {
      await xtool(display, 'xdotool', ['windowsize', '--sync', window, String(w), String(h)]);
      await sleep(1000); // the page refits the pane and resizes the pty after the window
      return timeCat(instance, display, window, '/dev/null');
    };
    const first = await cellsAt(width, height);
    const second = await cellsAt(width + 150, height + 150);
    const cell = { w: 150 / (second.cols - first.cols), h: 150 / (second.rows - first.rows) };
    if (!Number.isFinite(cell.w) || !Number.isFinite(cell.h)) throw new Error('Tevra did not resize its terminal with its window');
    width = Math.round(width + (COLS - first.cols + 0.5) * cell.w);
    height = Math.round(height + (ROWS - first.rows + 0.5) * cell.h);
    for (let attempt = 0; attempt < 5; attempt++) {
      const got = await cellsAt(width, height);
      if (got.cols === COLS && got.rows === ROWS) return { width, height };
      width += Math.round((COLS - got.cols) * cell.w);
      height += Math.round((ROWS - got.rows) * cell.h);
    }
    throw new Error(`no window size gave Tevra ${COLS} × ${ROWS} cells`);
  } finally {
    await end(instance);
  }
}

let webKitWarnings = 0;

function warnOtherWebKit(instance) {
  if (!instance.terminal.tevra) return;
  const others = otherWebKitProcesses(instance.roots);
  if (others > 0) {
    webKitWarnings++;
    log(`warning: ${others} other WebKit web process(es) running: Tevra's PSS comes out too low`);
  }
}

/** One terminal's figures for one run: one shell, then ten. Failures become lines. */
async function cycle(terminal, display, shell, data, tevraSize) {
  const figures = {};
  const prepareWindow = async (instance) => {
    const window = await windowOf(instance, display);
    if (terminal.ready) await until(() => terminal.ready(instance), `the window of ${terminal.name} to take keys`, LAUNCH_LIMIT_MS);
    if (terminal.tevra && tevraSize) {
      await xtool(display, 'xdotool', ['windowsize', '--sync', window, String(tevraSize.width), String(tevraSize.height)]);
    }
    return window;
  };
  try {
    const { instance, launchMs, firstFrameMs } = await launch(terminal, display, shell, data, null, true);
    try {
      figures.launch = launchMs;
      figures.firstFrame = firstFrameMs;
      const window = await prepareWindow(instance);
      await sleep(SETTLE_MS);
      warnOtherWebKit(instance);
      figures.pss1 = treePssMB(instance.roots);
      figures.cpu1 = await treeCpuPercent(instance.roots, CPU_WINDOW_MS);
      if (probe) {
        const echoes = await keyEchoes(instance, display, window);
        figures.echo = median(echoes);
        figures.echo90 = percentile(echoes, 90);
      }
      if (options['screen-only']) return figures;
      const cat = await timeCat(instance, display, window, data);
      if (cat.cols !== COLS || cat.rows !== ROWS) log(`warning: ${terminal.name} had ${cat.cols} × ${cat.rows} cells, not ${COLS} × ${ROWS}`);
      figures.throughput = cat.bytes / 1e6 / (cat.ns / 1e9);
      if (options.screenshots) await screenshot(display, `${terminal.name}-${cats}`);
      figures.keyMs = await keyDuringBurst(instance, display, window);
    } finally {
      await end(instance);
    }
  } catch (error) {
    log(`${terminal.name}: one shell failed: ${error.message}`);
    if (options['screen-only']) return figures;
  }
  try {
    const { instance } = await launch(terminal, display, shell, data);
    try {
      let window = await prepareWindow(instance);
      for (let n = 1; n < TEN; n++) {
        if (terminal.newTabs === 'keys') {
          await activate(display, window);
          await xtool(display, 'xdotool', ['key', 'ctrl+shift+t']);
          await waitForStamp(instance, n);
        } else {
          await launch(terminal, display, shell, data, instance);
        }
      }
      window = await windowOf(instance, display);
      await sleep(SETTLE_MS);
      warnOtherWebKit(instance);
      figures.pss10 = treePssMB(instance.roots);
      figures.anon10 = treeAnonymousMiB(instance.roots);
      figures.cpu10 = await treeCpuPercent(instance.roots, CPU_WINDOW_MS);
      let peak = 0;
      let anonPeak = 0;
      let lastSample = 0;
      const samplePeaks = () => {
        peak = Math.max(peak, treePssMB(instance.roots));
        anonPeak = Math.max(anonPeak, treeAnonymousMiB(instance.roots));
      };
      await timeCat(instance, display, window, data, () => {
        if (Date.now() - lastSample < PEAK_SAMPLE_MS) return;
        lastSample = Date.now();
        samplePeaks();
      });
      samplePeaks();
      figures.peak10 = peak;
      figures.anonPeak10 = anonPeak;
      await sleep(AFTER_CAT_MS);
      figures.after10 = treePssMB(instance.roots);
      figures.anonAfter10 = treeAnonymousMiB(instance.roots);
    } finally {
      await end(instance);
    }
  } catch (error) {
    log(`${terminal.name}: ten shells failed: ${error.message}`);
  }
  return figures;
}

/** Watches the session file of instance being written: each write from the writer's first
 * touch of its temporary file to the rename over the file, as inotify reports them. */
function watchSessionWrites(instance) {
  const dir = path.join(instance.env.XDG_STATE_HOME, 'TevraTerminal');
  const writes = [];
  let began = null;
  const watcher = fs.watch(dir, (_event, name) => {
    const now = performance.now();
    if (name === 'session.json.tmp') began ??= now;
    else if (name === 'session.json' && began !== null && !fs.existsSync(path.join(dir, 'session.json.tmp'))) {
      writes.push({ ms: now - began, bytes: fs.statSync(path.join(dir, 'session.json')).size });
      began = null;
    }
  });
  return { writes, stop: () => watcher.close() };
}

/** One run of a session variant: ten busy tabs opened with Ctrl+Shift+T, then the key's answer
 * on screen in the newest, and with restore on the session writes meanwhile. */
async function sessionCycle(terminal, display, shell, data, tevraSize) {
  const figures = {};
  try {
    const { instance } = await launch(terminal, display, shell, data);
    try {
      const window = await sizedWindow(instance, display, tevraSize);
      for (let n = 1; n < TEN; n++) {
        await activate(display, window);
        await xtool(display, 'xdotool', ['key', 'ctrl+shift+t']);
        await waitForStamp(instance, n);
      }
      await sleep(SETTLE_MS);
      const session = terminal.restore ? watchSessionWrites(instance) : null;
      try {
        const echoes = await keyEchoes(instance, display, window);
        figures.echo = median(echoes);
        figures.echo90 = percentile(echoes, 90);
      } finally {
        session?.stop();
      }
      if (session) {
        figures.writes = session.writes.length;
        figures.writeMs = median(session.writes.map((w) => w.ms));
        figures.sessionMB = session.writes.length > 0 ? session.writes.at(-1).bytes / 1e6 : null;
      }
    } finally {
      await end(instance);
    }
  } catch (error) {
    log(`${terminal.name}: the session run failed: ${error.message}`);
  }
  return figures;
}

const SESSION_FIGURES = [
  ['echo', 'a key press to the program\'s answer on screen, median of 20, ms', 1],
  ['echo90', 'a key press to the program\'s answer on screen, 90th percentile, ms', 1],
  ['writes', 'session file writes during the 20 key presses', 0],
  ['writeMs', 'a session write, the temporary file\'s first change to its rename, median, ms', 1],
  ['sessionMB', 'the session file, MB', 2],
];

const GRID_CELLS = 7;
const GRID_FLOODS = 5;
const GRID_WINDOW = ['1400', '900'];
const GRID_SETTLE_MS = 2000; // after the grid is shown, before the first key

/** Tevra's figures in its grid view: seven tabs, the newest focused with echo_blocks.py, the
 * first idle, the five between waiting for a file to start `yes`. The key echoes are taken
 * with the others idle, then again with the probe creating that file before its first press:
 * the first key comes right after the floods start, the others while they run. */
async function gridCycle(terminal, display, shell, data) {
  const figures = {};
  try {
    const { instance } = await launch(terminal, display, shell, data);
    try {
      const window = await windowOf(instance, display);
      if (terminal.ready) await until(() => terminal.ready(instance), `the window of ${terminal.name} to take keys`, LAUNCH_LIMIT_MS);
      await xtool(display, 'xdotool', ['windowmove', '--sync', window, '0', '0']);
      await xtool(display, 'xdotool', ['windowsize', '--sync', window, ...GRID_WINDOW]);
      const go = path.join(instance.dir, `floods-${++cats}`);
      for (let n = 1; n < GRID_CELLS; n++) {
        await activate(display, window);
        await xtool(display, 'xdotool', ['key', 'ctrl+shift+t']);
        await waitForStamp(instance, n);
        if (n <= GRID_FLOODS) await typeLine(display, window, `until [ -e '${go}' ]; do sleep 0.01; done; yes`);
      }
      await activate(display, window);
      await xtool(display, 'xdotool', ['key', 'ctrl+shift+g']);
      await sleep(GRID_SETTLE_MS);
      const idle = await keyEchoes(instance, display, window);
      figures.gridIdle = median(idle);
      figures.gridIdle90 = percentile(idle, 90);
      figures.gridIdleMax = Math.max(...idle);
      const busy = await keyEchoes(instance, display, window, go);
      const pids = new Set(treePids(instance.roots));
      const floods = processTable().filter((p) => pids.has(p.pid) && p.cmdline === 'yes').length;
      if (floods !== GRID_FLOODS) throw new Error(`${floods} of the ${GRID_FLOODS} floods ran`);
      if (options.screenshots) await screenshot(display, `${terminal.name}-grid-${cats}`);
      figures.gridFirst = busy[0];
      const rest = busy.slice(1);
      figures.gridBusy = median(rest);
      figures.gridBusy90 = percentile(rest, 90);
      figures.gridBusyMax = Math.max(...rest);
    } finally {
      await end(instance);
    }
  } catch (error) {
    log(`${terminal.name}: the grid failed: ${error.message}`);
  }
  return figures;
}

const GRID_FIGURES = [
  ['gridIdle', 'grid, others idle: a key press to the answer on screen, median of 20, ms', 1],
  ['gridIdle90', 'grid, others idle: 90th percentile, ms', 1],
  ['gridIdleMax', 'grid, others idle: slowest, ms', 1],
  ['gridFirst', `grid, the first key after ${GRID_FLOODS} others start \`yes\`, ms`, 1],
  ['gridBusy', `grid, ${GRID_FLOODS} others running \`yes\`: median of the next 19, ms`, 1],
  ['gridBusy90', `grid, ${GRID_FLOODS} others running \`yes\`: 90th percentile, ms`, 1],
  ['gridBusyMax', `grid, ${GRID_FLOODS} others running \`yes\`: slowest, ms`, 1],
];

const BACKGROUND_SETTLE_MS = 2000; // after a tab opened or was switched to, before its cat

/** Tevra's throughput in a hidden tab: two tabs, the same cat first in the shown one, then
 * in the same tab once it is hidden. The shell there waits for a file before it runs the
 * helper; the script switches to the other tab with Ctrl+Tab and creates the file. */
async function backgroundCycle(terminal, display, shell, data, tevraSize) {
  const figures = {};
  try {
    const { instance } = await launch(terminal, display, shell, data);
    try {
      const window = await sizedWindow(instance, display, tevraSize);
      await activate(display, window);
      await xtool(display, 'xdotool', ['key', 'ctrl+shift+t']);
      await waitForStamp(instance, 1);
      await sleep(BACKGROUND_SETTLE_MS);
      const shown = await timeCat(instance, display, window, data);
      figures.shownMBs = shown.bytes / 1e6 / (shown.ns / 1e9);
      const go = path.join(instance.dir, `background-${++cats}`);
      const hidden = await timeCat(instance, display, window, data, () => {}, go, async () => {
        await xtool(display, 'xdotool', ['key', 'ctrl+Tab']);
        await sleep(BACKGROUND_SETTLE_MS);
        fs.writeFileSync(go, '');
      });
      figures.hiddenMBs = hidden.bytes / 1e6 / (hidden.ns / 1e9);
      figures.hiddenShare = figures.hiddenMBs / figures.shownMBs;
    } finally {
      await end(instance);
    }
  } catch (error) {
    log(`${terminal.name}: the hidden tab's cat failed: ${error.message}`);
  }
  return figures;
}

const BACKGROUND_FIGURES = [
  ['shownMBs', 'throughput in the shown tab, MB/s (cat until the position reply)', 1],
  ['hiddenMBs', 'throughput in the same tab hidden, MB/s', 1],
  ['hiddenShare', 'hidden / shown, median of the runs\' ratios', 2],
];

const FIGURES = [
  ['throughput', 'throughput, MB/s (cat until the position reply)', 1],
  ['keyMs', 'a key pressed during a burst, until its echo is parsed, ms', 0],
  ['launch', 'launch to the first command running in the shell, ms', 0],
  ['firstFrame', 'launch to the shell\'s first output on screen, ms', 0],
  ['echo', 'a key press to the program\'s answer on screen, median of 20, ms', 1],
  ['echo90', 'a key press to the program\'s answer on screen, 90th percentile, ms', 1],
  ['pss1', 'idle PSS, one shell, MB', 0],
  ['pss10', 'idle PSS, ten shells, MB', 0],
  ['peak10', 'peak PSS during the cat in one of ten, MB', 0],
  ['after10', 'PSS ten seconds after that cat, MB', 0],
  ['anon10', 'idle anonymous memory, ten shells, MiB', 1],
  ['anonPeak10', 'peak anonymous memory during the cat in one of ten, MiB', 1],
  ['anonAfter10', 'anonymous memory ten seconds after that cat, MiB', 1],
  ['cpu1', 'idle CPU over 10 s, one shell, % of one core', 1],
  ['cpu10', 'idle CPU over 10 s, ten shells, % of one core', 1],
];

function median(values) {
  if (values.length === 0) return null;
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function mediansOf(terminals, results, figures) {
  return new Map(
    terminals.map((t) => [t.name, Object.fromEntries(figures.map(([key]) => [key, median(results.get(t.name).map((r) => r[key]).filter((v) => v !== undefined && v !== null))]))]),
  );
}

const cell = (value, digits) => (value === null ? '—' : value.toFixed(digits));
const tableHeader = (terminals) => `| | ${terminals.map((t) => t.name).join(' | ')} |\n|---|${terminals.map(() => '---|').join('')}`;

function reportGrid(terminals, results, runs) {
  const medians = mediansOf(terminals, results, GRID_FIGURES);
  const lines = [`Medians of ${runs} interleaved run(s), a grid of ${GRID_CELLS} cells in a ${GRID_WINDOW.join(' × ')} window:`, '', tableHeader(terminals)];
  for (const [key, label, digits] of GRID_FIGURES) {
    lines.push(`| ${label} | ${terminals.map((t) => cell(medians.get(t.name)[key], digits)).join(' | ')} |`);
  }
  console.log(lines.join('\n'));
}

function report(terminals, results, runs, mib, figures = FIGURES) {
  const medians = mediansOf(terminals, results, figures);
  const header = tableHeader(terminals);
  const lines = [`Medians of ${runs} interleaved run(s), ${mib} MiB of 78-column text, ${COLS} × ${ROWS} cells:`, '', header];
  for (const [key, label, digits] of figures) {
    lines.push(`| ${label} | ${terminals.map((t) => cell(medians.get(t.name)[key], digits)).join(' | ')} |`);
  }
  const peers = terminals.filter((t) => t.name !== 'Tevra');
  if (medians.has('Tevra') && peers.length > 0) {
    lines.push('', `Tevra / peer:`, '', `| | ${peers.map((t) => t.name).join(' | ')} |\n|---|${peers.map(() => '---|').join('')}`);
    for (const [key, label] of figures) {
      const tevra = medians.get('Tevra')[key];
      lines.push(`| ${label} | ${peers.map((t) => {
        const peer = medians.get(t.name)[key];
        return tevra === null || !peer ? '—' : (tevra / peer).toFixed(2);
      }).join(' | ')} |`);
    }
  }
  if (medians.has('Tevra')) {
    lines.push('', webKitWarnings === 0
      ? 'Tevra\'s PSS: no other WebKit web process was running at any of its measurements.'
      : `Tevra's PSS: other WebKit web processes were running at ${webKitWarnings} of its measurements; those figures are too low.`);
  }
  if (figures === FIGURES) lines.push('', `Ten shells: ${terminals.map((t) => `${t.name} ${t.newTabs === 'keys' ? 'tabs (Ctrl+Shift+T)' : 'windows'}`).join(', ')}.`);
  console.log(lines.join('\n'));
}

async function checkFoot(display) {
  const foot = TERMINALS.find((t) => t.name === 'foot');
  const missing = foot.missing();
  if (missing) return `foot skipped: ${missing}`;
  try {
    weston = await startWeston(display, root);
    const { instance } = await launch(foot, display, writeShell(), '/dev/null');
    await end(instance);
    return null;
  } catch (error) {
    await weston?.stop();
    weston = null;
    return `foot skipped: it does not run here inside weston: ${error.message}`;
  }
}

async function main() {
  const display = await testDisplay();
  if (options['check-foot']) {
    console.log((await checkFoot(display)) ?? 'foot runs here inside weston');
    return;
  }
  const runs = Number(options.runs);
  const mib = Number(options.mib);
  if (!Number.isInteger(runs) || runs < 1) throw new Error(`--runs needs a whole number of runs, not ${options.runs}`);
  if (!(mib > 0)) throw new Error(`--mib needs a size in MiB, not ${options.mib}`);
  const wanted = options.only?.split(',');
  const terminals = [];
  const sessionWrites = options['session-writes'];
  if (options.grid) console.log('--grid: Tevra only (the peers have no grid view)');
  if (options.background) console.log('--background: Tevra only (the peers\' tabs differ)');
  for (const terminal of sessionWrites ? tevraSessionVariants() : TERMINALS) {
    if (wanted && !wanted.includes(terminal.name)) continue;
    if ((options.grid || options.background) && !terminal.tevra) continue;
    const missing = terminal.wayland ? await checkFoot(display) : terminal.missing() && `${terminal.name} skipped: ${terminal.missing()}`;
    if (missing) console.log(missing);
    else terminals.push(terminal);
  }
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`${os.cpus().length} cores, load average ${load} at the start`);
  const tevra = terminals.find((t) => t.name === 'Tevra' || t.name.startsWith('Tevra:'));
  if (tevra) {
    const others = otherWebKitProcesses([]);
    console.log(
      others === 0
        ? 'no other WebKit program running: Tevra\'s PSS is its own'
        : `warning: ${others} WebKit web process(es) of other programs running: Tevra's PSS comes out too low`,
    );
  }
  const data = path.join(root, 'data.txt');
  writeData(data, mib);
  probe = buildProbe();
  const shell = writeShell();
  let tevraSize = null;
  if (tevra && !options.grid) {
    try {
      tevraSize = await tevraWindowSize(tevra, display, shell);
    } catch (error) {
      console.log(`Tevra skipped: its window could not be sized to ${COLS} × ${ROWS} cells: ${error.message}`);
      terminals.splice(terminals.indexOf(tevra), 1);
    }
  }
  // A first launch of each fills its caches; none of the runs is a first start.
  for (const terminal of [...terminals]) {
    try {
      const { instance } = await launch(terminal, display, shell, data);
      await windowOf(instance, display);
      await sleep(SETTLE_MS);
      await end(instance);
    } catch (error) {
      console.log(`${terminal.name} skipped: its first launch failed: ${error.message}`);
      terminals.splice(terminals.indexOf(terminal), 1);
    }
  }
  const results = new Map(terminals.map((t) => [t.name, []]));
  for (let run = 1; run <= runs; run++) {
    for (const terminal of terminals) {
      log(`run ${run}/${runs}: ${terminal.name}`);
      const figures = options.grid
        ? await gridCycle(terminal, display, shell, data)
        : await (sessionWrites ? sessionCycle : options.background ? backgroundCycle : cycle)(terminal, display, shell, data, tevraSize);
      log(`  ${JSON.stringify(figures, (k, v) => (typeof v === 'number' ? Number(v.toFixed(1)) : v))}`);
      results.get(terminal.name).push(figures);
    }
  }
  const endLoad = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`load average ${endLoad} at the end`);
  if (options.grid) reportGrid(terminals, results, runs);
  else report(terminals, results, runs, mib, sessionWrites ? SESSION_FIGURES : options.background ? BACKGROUND_FIGURES : FIGURES);
}

try {
  await main();
} finally {
  await cleanUp();
}
