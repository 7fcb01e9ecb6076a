// A Wayland compositor for foot, which has no X11 support. A headless weston offers no input
// seat, which foot requires, so weston runs with its X11 back end as one window on the
// benchmark's Xvfb: foot then shares the display, the window manager and the real X keys
// with the other terminals.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { until } from '../../tests/e2e/poll.mjs';
import { xtool } from '../../tests/e2e/x11.mjs';

const SOCKET = 'tevra-peers';
const START_LIMIT_MS = 30000;

/** Starts weston on display; resolves to { env (for its clients), window (X id), stop() }. */
export async function startWeston(display, root) {
  const runtime = path.join(root, 'wayland');
  fs.mkdirSync(runtime, { mode: 0o700 });
  const log = path.join(root, 'weston.log');
  const out = fs.openSync(log, 'w');
  const weston = spawn('weston', ['--backend=x11-backend.so', `--socket=${SOCKET}`, '--idle-time=0', '--width=1380', '--height=860'], {
    env: { ...process.env, DISPLAY: display, XDG_RUNTIME_DIR: runtime },
    stdio: ['ignore', out, out],
  });
  fs.closeSync(out);
  const stop = async () => {
    if (weston.exitCode === null && weston.signalCode === null) {
      weston.kill('SIGTERM');
      await until(() => weston.exitCode !== null || weston.signalCode !== null, 'weston to end', 10000).catch(() => weston.kill('SIGKILL'));
    }
  };
  try {
    await until(() => {
      if (weston.exitCode !== null || weston.signalCode !== null) {
        throw new Error(`weston ended at its start: ${fs.readFileSync(log, 'utf8').trim().split('\n').at(-1)}`);
      }
      return fs.existsSync(path.join(runtime, SOCKET));
    }, 'weston to open its socket', START_LIMIT_MS);
    const window = await until(async () => {
      const found = await xtool(display, 'xdotool', ['search', '--onlyvisible', '--class', '^Weston Compositor$']).catch(() => '');
      return found.trim().split('\n')[0];
    }, 'the weston window', START_LIMIT_MS);
    return { env: { WAYLAND_DISPLAY: SOCKET, XDG_RUNTIME_DIR: runtime }, window, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
