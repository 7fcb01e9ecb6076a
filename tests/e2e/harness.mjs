// End-to-end harness: the real app under Xvfb, driven by WebKitWebDriver through the
// W3C WebDriver HTTP API (plain fetch). Each app gets its own configuration, state and
// runtime folders; a failing test keeps a screenshot in test-artifacts/.
//
//   import { withApp } from './harness.mjs';
//   test('…', (t) => withApp(t, async (app) => { await app.invoke('app_start_dir'); }));
//
// TEVRA_EXE names the executable (default build/tevra-terminal).
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const EXE = process.env.TEVRA_EXE ?? path.join(ROOT, 'build', 'tevra-terminal');
export const ARTIFACTS = path.join(ROOT, 'test-artifacts');
const DRIVER = process.env.TEVRA_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
// WebDriver's own limits for one command; tests bound their waits with these.
const SCRIPT_TIMEOUT_MS = 30000;
const REQUEST_TIMEOUT_MS = 60000;

let display = null;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForSocket(file, child) {
  // Xvfb creates its socket when it is ready to accept clients.
  while (!fs.existsSync(file)) {
    if (child.exitCode !== null) throw new Error(`Xvfb exited with ${child.exitCode}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** A display for the app: $DISPLAY, or an Xvfb started once for this process. */
export async function ensureDisplay() {
  if (process.env.DISPLAY) return process.env.DISPLAY;
  if (display) return display;
  for (let n = 90; n < 140; n++) {
    if (fs.existsSync(`/tmp/.X11-unix/X${n}`) || fs.existsSync(`/tmp/.X${n}-lock`)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', '1400x900x24', '-nolisten', 'tcp'], {
      stdio: 'ignore',
    });
    process.on('exit', () => child.kill());
    await waitForSocket(`/tmp/.X11-unix/X${n}`, child);
    child.unref();
    display = `:${n}`;
    return display;
  }
  throw new Error('no free X display number for Xvfb');
}

function safeName(name) {
  return name.replace(/[^A-Za-z0-9._-]+/g, '-').slice(0, 80);
}

/** The environment of an app with its own folders, plus extra variables. */
function appEnv(dirs, disp, extra = {}) {
  const env = {
    ...process.env,
    DISPLAY: disp,
    XDG_CONFIG_HOME: dirs.config,
    XDG_STATE_HOME: dirs.state,
    XDG_RUNTIME_DIR: dirs.runtime,
    HOME: dirs.home,
    ...extra,
  };
  // WebKit's sandbox cannot start as root; tests only, never the shipped defaults.
  if (process.getuid && process.getuid() === 0) env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = '1';
  return env;
}

class WebDriverError extends Error {}

/** Process ids of pid's children, by their command name. */
function childPids(pid, name) {
  try {
    const out = execFileSync('ps', ['-o', 'pid=,comm=', '--ppid', String(pid)], { encoding: 'utf8' });
    return out
      .trim()
      .split('\n')
      .map((line) => line.trim().split(/\s+/))
      .filter(([, comm]) => comm && name.startsWith(comm))
      .map(([p]) => Number(p));
  } catch {
    return []; // ps fails when there are none
  }
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1][0] !== 'Z';
  } catch {
    return false;
  }
}

/** Waits until the process pid has ended (it is not our child, so there is no exit event to wait for). */
export async function waitForExit(pid, limitMs = 30000) {
  const until = Date.now() + limitMs;
  while (alive(pid)) {
    if (Date.now() > until) throw new Error(`process ${pid} still running after ${limitMs} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export class App {
  constructor({ port, driver, dirs, env, log }) {
    this.port = port;
    this.driver = driver;
    this.dirs = dirs;
    this.env = env;
    this.log = log;
    this.sessionId = null;
    this.pid = null; // the app's process, once the session started it
  }

  async request(method, route, body) {
    const url = `http://127.0.0.1:${this.port}${route}`;
    let res;
    try {
      res = await fetch(url, {
        method,
        headers: { 'content-type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
        // An app that fails to start leaves the driver waiting; do not wait forever.
        signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
      });
    } catch (error) {
      throw new WebDriverError(`${method} ${route}: ${error.message}; app and driver log: ${this.log}`);
    }
    const json = await res.json();
    if (!res.ok) {
      const v = json.value ?? {};
      throw new WebDriverError(`${method} ${route}: ${v.error ?? res.status}: ${v.message ?? ''}`);
    }
    return json.value;
  }

  s(route) {
    return `/session/${this.sessionId}${route}`;
  }

  /** Runs script (a function body) in the page; its return value comes back. */
  execute(script, ...args) {
    return this.request('POST', this.s('/execute/sync'), { script, args });
  }

  /** Runs script in the page; it finishes by calling its last argument with a value. */
  executeAsync(script, ...args) {
    return this.request('POST', this.s('/execute/async'), { script, args });
  }

  /** Calls a host command from the page; resolves to {ok, value} or {ok: false, error}. */
  invoke(cmd, args = {}) {
    return this.executeAsync(
      `const [cmd, args, done] = arguments;
       window.__tevra.transport.invoke(cmd, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error && error.message || error) }));`,
      cmd,
      args,
    );
  }

  /** Waits (in the page) until the transport is installed and the host has answered once. */
  async waitForPage() {
    await this.executeAsync(`const done = arguments[0];
      const tick = () => window.__tevra ? done(true) : requestAnimationFrame(tick);
      tick();`);
  }

  /** Saves a PNG of the page (WebDriver) to file. */
  async screenshot(file) {
    const png = await this.request('GET', this.s('/screenshot'));
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(png, 'base64'));
  }

  /** Launches the executable again with args (same user folders); resolves to its exit. */
  launchAgain(args, cwd = this.dirs.home) {
    const child = spawn(EXE, args, { env: this.env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (d) => (stdout += d));
    child.stderr.on('data', (d) => (stderr += d));
    return once(child, 'exit').then(([code, signal]) => ({ code, signal, stdout, stderr }));
  }

  /** Ends the session (which closes the window and ends the app), waits for the app to
   * finish its shutdown, then ends the driver. */
  async close() {
    try {
      if (this.sessionId) await this.request('DELETE', this.s(''));
      if (this.pid) await waitForExit(this.pid);
    } catch {
      // The app may already be gone.
    } finally {
      this.sessionId = null;
      if (this.driver.exitCode === null && this.driver.signalCode === null) {
        this.driver.kill('SIGTERM');
        await once(this.driver, 'exit');
      }
    }
  }
}

/** Starts WebKitWebDriver and, through a new session, the app with --automation.
 * prepare(dirs) may put files into the app's folders before it starts; env adds
 * variables to the app's environment. */
export async function startApp({ name = 'app', args = [], prepare, env: extraEnv = {} } = {}) {
  const disp = await ensureDisplay();
  // Short: the single-instance socket path inside it must fit a Unix socket address.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-e2e-'));
  const dirs = {
    root,
    config: path.join(root, 'config'),
    state: path.join(root, 'state'),
    runtime: path.join(root, 'runtime'),
    home: path.join(root, 'home'),
  };
  for (const d of [dirs.config, dirs.state, dirs.home]) fs.mkdirSync(d, { recursive: true });
  fs.mkdirSync(dirs.runtime, { mode: 0o700 });
  if (prepare) await prepare(dirs);
  const env = appEnv(dirs, disp, extraEnv);
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const log = path.join(ARTIFACTS, `${safeName(name)}.log`);
  const out = fs.openSync(log, 'w');
  const port = await freePort();
  const driver = spawn(DRIVER, [`--port=${port}`], { env, stdio: ['ignore', out, out], cwd: dirs.home });
  fs.closeSync(out);
  const app = new App({ port, driver, dirs, env, log });
  // The driver listens shortly after it starts; retry until it answers.
  for (;;) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${driver.exitCode}; see ${log}`);
    try {
      await app.request('GET', '/status');
      break;
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  const session = await app.request('POST', '/session', {
    capabilities: {
      alwaysMatch: {
        browserName: 'tevra-terminal',
        'webkitgtk:browserOptions': { binary: EXE, args: ['--automation', ...args] },
        timeouts: { script: SCRIPT_TIMEOUT_MS },
      },
    },
  });
  app.sessionId = session.sessionId;
  app.pid = childPids(driver.pid, 'tevra-terminal')[0] ?? null;
  await app.waitForPage();
  return app;
}

/** Runs body with a fresh app; keeps a screenshot when it fails, always ends the app. */
export async function withApp(t, body, options = {}) {
  const name = safeName(t.fullName ?? t.name ?? 'app');
  const app = await startApp({ name, ...options });
  try {
    await body(app);
  } catch (error) {
    try {
      await app.screenshot(path.join(ARTIFACTS, `${name}.png`));
    } catch {
      // A screenshot is a help, not a requirement.
    }
    throw error;
  } finally {
    await app.close();
    fs.rmSync(app.dirs.root, { recursive: true, force: true });
  }
}
