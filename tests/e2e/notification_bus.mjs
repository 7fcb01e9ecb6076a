// A private D-Bus session bus with the tests' own desktop notification service on it
// (notification_service.py): the app started with `env` talks to it alone. The service
// records what it is asked to show; activate() clicks a notification as a user would.
import { spawn, execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { until } from './poll.mjs';

const run = promisify(execFile);
const SERVICE = path.join(path.dirname(fileURLToPath(import.meta.url)), 'notification_service.py');

// Resolves with the first line a child prints that passes check; fails when it ends first.
function firstLine(child, check, what) {
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    lines.on('line', (line) => {
      if (check(line)) resolve(line.trim());
    });
    child.on('exit', (code) => reject(new Error(`${what} ended (${code}) before it was ready`)));
  });
}

function end(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const gone = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  return gone;
}

/** Starts the bus and the service; stop() ends both and removes their folder. */
export async function startNotificationBus() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-bus-'));
  const record = path.join(dir, 'notifications.jsonl');
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1', `--address=unix:path=${path.join(dir, 'bus')}`], {
    // Its notices (the services the app's libraries start on it) are not the test's.
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let service = null;
  const stop = async () => {
    if (service) await end(service);
    await end(daemon);
    fs.rmSync(dir, { recursive: true, force: true });
  };
  try {
    const address = await firstLine(daemon, (line) => line.startsWith('unix:'), 'dbus-daemon');
    const env = { DBUS_SESSION_BUS_ADDRESS: address };
    service = spawn('/usr/bin/python3', [SERVICE, record], { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, ...env } });
    await firstLine(service, (line) => line.trim() === 'ready', 'the notification service');
    return {
      env,
      /** What the service was asked to show, in order. */
      shown() {
        if (!fs.existsSync(record)) return [];
        return fs.readFileSync(record, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
      },
      /** Waits until the service has shown `count` notifications; gives them all. */
      async waitForShown(count) {
        return until(() => {
          const shown = this.shown();
          return shown.length >= count ? shown : null;
        }, `${count} notification(s) at the service`);
      },
      /** The user clicks the notification: the service emits ActionInvoked with the action. */
      async activate(id, action = 'default') {
        await run('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.Notifications', '/org/freedesktop/Notifications',
          'org.tevra.TestNotifications.Activate', `uint32:${id}`, `string:${action}`], { env: { ...process.env, ...env } });
      },
      stop,
    };
  } catch (error) {
    await stop();
    throw error;
  }
}
