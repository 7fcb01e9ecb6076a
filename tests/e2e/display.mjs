// The X display the apps under test run on: an Xvfb of this test process's own, with openbox
// managing its windows, so that activation, keyboard focus, minimizing and the selections
// behave as on a desktop. Started once per process; ends with the process.
//
// The inherited DISPLAY is never used: real input typed onto someone's desktop would land in
// whatever has the focus there.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { until } from './poll.mjs';

const run = promisify(execFile);
const SCREEN = '1400x900x24';
const START_LIMIT_MS = 30000;

let started = null;

/** The display name (":N") of this process's Xvfb, once its window manager is running. */
export function testDisplay() {
  started ??= start();
  return started;
}

const children = [];

function endWithProcess(child) {
  process.on('exit', () => child.kill());
  children.push(child);
}

/** Once started, neither the children nor their pipes keep this process from ending. */
function letProcessEnd() {
  for (const child of children) {
    child.unref();
    for (const pipe of child.stdio) pipe?.unref?.();
  }
}

/** Collects what a child writes to stderr, for the message when it fails to start. */
function stderrOf(child) {
  let text = '';
  child.stderr.on('data', (d) => (text = (text + d).slice(-4000)));
  return () => text.trim();
}

/** Xvfb picks a free display number itself (-displayfd) and writes it once it accepts clients,
 * so two test processes on one machine never race for a number. Keys do not repeat (-r): on a
 * loaded machine a typed key's release can come later than the repeat delay, and the server
 * then typed the key twice. */
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', SCREEN, '-nolisten', 'tcp', '-r'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  endWithProcess(xvfb);
  const errors = stderrOf(xvfb);
  let written = '';
  const number = new Promise((resolve, reject) => {
    xvfb.stdio[3].on('data', (d) => {
      written += d;
      if (written.includes('\n')) resolve(written.trim());
    });
    xvfb.once('error', reject);
    xvfb.once('exit', (code, signal) => reject(new Error(`Xvfb ended (${code ?? signal}) before it took a display: ${errors()}`)));
  });
  const limit = new Promise((_, reject) =>
    setTimeout(() => reject(new Error(`Xvfb took no display within ${START_LIMIT_MS} ms: ${errors()}`)), START_LIMIT_MS).unref(),
  );
  const display = `:${await Promise.race([number, limit])}`;
  xvfb.stdio[3].destroy();
  return display;
}

/** The name a running EWMH window manager gives itself on display, or null when none runs. */
export async function windowManagerName(display) {
  const env = { ...process.env, DISPLAY: display };
  let check;
  try {
    check = await run('xprop', ['-root', '-notype', '_NET_SUPPORTING_WM_CHECK'], { env, timeout: 10000 });
  } catch {
    // Seen once on a busy machine just after Xvfb gave its number: the display could not
    // be opened yet. Not managed yet; the caller's bound decides.
    return null;
  }
  const id = /window id # (0x[0-9a-f]+)/i.exec(check.stdout)?.[1];
  if (!id) return null;
  // The check window can be stale (a window manager that ended); its own name proves it lives.
  try {
    const name = await run('xprop', ['-id', id, '-notype', '_NET_WM_NAME'], { env, timeout: 10000 });
    return /= "(.*)"/.exec(name.stdout)?.[1] ?? null;
  } catch {
    return null;
  }
}

async function startOpenbox(display) {
  const openbox = spawn('openbox', ['--sm-disable'], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  endWithProcess(openbox);
  const errors = stderrOf(openbox);
  await until(
    async () => {
      if (openbox.exitCode !== null || openbox.signalCode !== null) {
        throw new Error(`openbox ended (${openbox.exitCode ?? openbox.signalCode}) on ${display}: ${errors()}`);
      }
      return (await windowManagerName(display)) === 'Openbox';
    },
    `openbox to manage ${display}`,
    START_LIMIT_MS,
  );
}

// Rarely, on a busy machine, openbox ends at once on a display that has just opened; a
// second start on the same display then works. Its message is kept in the test's output.
const OPENBOX_STARTS = 3;

async function startWindowManager(display) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await startOpenbox(display);
    } catch (error) {
      if (attempt === OPENBOX_STARTS || !/^openbox ended/.test(error.message)) throw error;
      console.error(`${error.message}; starting it again`);
    }
  }
}

async function start() {
  try {
    const display = await startXvfb();
    await startWindowManager(display);
    letProcessEnd();
    return display;
  } catch (error) {
    // Children left running would keep this test process (and the whole run) from ending.
    for (const child of children) child.kill();
    throw error;
  }
}
