// End-to-end harness: the real app on this process's own Xvfb under openbox (display.mjs),
// driven by WebKitWebDriver through the W3C WebDriver HTTP API (plain fetch), and by real X
// input (x11.mjs) where focus, the selections or the window manager matter. Each app gets
// its own configuration, state and runtime folders; a failing test keeps a screenshot in
// test-artifacts/. The harness starts the app itself, with its inspector server on a port
// the harness chose, and the driver connects to it there (see startInspectedApp).
//
//   import { withApp } from './harness.mjs';
//   test('…', (t) => withApp(t, async (app) => { await app.invoke('app_start_dir'); }));
//
// Beside it, what tests share: the app's files and the settings fixture (app_files.mjs), the
// driver's element commands (elements.mjs), what tests wait for in the page (page.mjs), real
// X input (x11.mjs), processes (processes.mjs) and polling (poll.mjs).
//
// TEVRA_EXE names the executable (default build/tevra-terminal).
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { testDisplay } from './display.mjs';
import { until } from './poll.mjs';
import { alive, listensOn, waitForExit } from './processes.mjs';
import { AppWindow } from './x11.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const EXE = process.env.TEVRA_EXE ?? path.join(ROOT, 'build', 'tevra-terminal');
export const ARTIFACTS = path.join(ROOT, 'test-artifacts');
const DRIVER = process.env.TEVRA_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
// WebDriver's own limits for one command; tests bound their waits with these.
const SCRIPT_TIMEOUT_MS = 30000;
const REQUEST_TIMEOUT_MS = 60000;

/** A port nothing listens on just now, picked by the system (from its ephemeral range). */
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

function safeName(name) {
  return name.replace(/[^A-Za-z0-9._-]+/g, '-').slice(0, 80);
}

/** The environment of an app with its own folders, plus extra variables. */
export function appEnv(dirs, display, extra = {}) {
  const env = {
    ...process.env,
    DISPLAY: display,
    XDG_CONFIG_HOME: dirs.config,
    XDG_STATE_HOME: dirs.state,
    XDG_RUNTIME_DIR: dirs.runtime,
    HOME: dirs.home,
    ...extra,
  };
  // A variable given as undefined is one the app must not have at all.
  for (const [name, value] of Object.entries(env)) if (value === undefined) delete env[name];
  // WebKit's sandbox cannot start as root; tests only, never the shipped defaults.
  if (process.getuid && process.getuid() === 0) env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = '1';
  return env;
}

class WebDriverError extends Error {}

/** The system's range of ephemeral ports: the ones a bind to port 0 or a connection takes. */
function ephemeralPorts() {
  try {
    const [low, high] = fs.readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/).map(Number);
    if (low > 0 && high >= low) return { low, high };
  } catch {
    // No such file: the kernel's default range.
  }
  return { low: 32768, high: 60999 };
}

/** Whether nothing listens on port of 127.0.0.1 just now. */
function unused(port) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once('error', () => resolve(false));
    server.listen(port, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

/** A port for an app's inspector server: unused just now, and below the ephemeral range,
 * so that no other program's bind to port 0 or outgoing connection can take it before
 * the app binds it. */
export async function inspectorPort() {
  const { low } = ephemeralPorts();
  for (;;) {
    const port = 1024 + Math.floor(Math.random() * (low - 1024));
    if (await unused(port)) return port;
  }
}

// WebKit's own line when the inspector server cannot take its address.
const INSPECTOR_FAILED = 'Failed to start remote inspector server on ';

/** Whether the log (of this app's start alone, from offset) has WebKit's line saying the
 * inspector server could not take address. */
function inspectorRefused(log, offset, address) {
  const text = fs.readFileSync(log, 'utf8').slice(offset);
  return text.includes(`${INSPECTOR_FAILED}${address}:`);
}

/** Ends child (the app, started by startInspectedApp) as SIGTERM does: it closes its window
 * and shuts down; by force when it does not end on request. */
async function endChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = once(child, 'exit');
  child.kill('SIGTERM');
  const forced = setTimeout(() => child.kill('SIGKILL'), 10000);
  await ended;
  clearTimeout(forced);
}

/** Starts the app with --automation and its inspector server on a port of ports() (the
 * harness's inspectorPort by default); resolves, once the app listens there, to the child
 * and the port. A driver launching the app itself picks that port by binding port 0 and
 * closing it, and any program on the machine may take it before the app binds it: the app
 * then runs without an inspector and the driver waits for it in vain. Here the port lies
 * outside the range such binds take, and an app that still finds its port taken (WebKit
 * logs the line INSPECTOR_FAILED at once) is ended and started again on another. */
export async function startInspectedApp({ args, env, cwd, log, ports = inspectorPort }) {
  for (let attempt = 1; ; attempt++) {
    const port = await ports();
    const address = '127.0.0.1';
    const offset = fs.statSync(log).size;
    const out = fs.openSync(log, 'a');
    const child = spawn(EXE, ['--automation', ...args], {
      env: { ...env, WEBKIT_INSPECTOR_SERVER: `${address}:${port}` },
      stdio: ['ignore', out, out],
      cwd,
    });
    fs.closeSync(out);
    const state = await until(
      () =>
        (child.exitCode !== null || child.signalCode !== null ? 'ended' : false) ||
        (listensOn(child.pid, port) && 'listening') ||
        (inspectorRefused(log, offset, address) && 'taken'),
      `the app's inspector server to listen on port ${port}`,
    ).catch(async (error) => {
      await endChild(child);
      throw error;
    });
    if (state === 'listening') return { child, port };
    if (state === 'ended') throw new Error(`the app ended (${child.exitCode ?? child.signalCode}) at its start; see ${log}`);
    await endChild(child);
    if (attempt === 5) throw new Error(`the app's inspector server found its port taken ${attempt} times; see ${log}`);
  }
}

export class App {
  constructor({ port, driver, child, dirs, env, log, display }) {
    this.port = port;
    this.display = display;
    this.driver = driver;
    this.child = child; // the app's process, started by the harness
    this.pid = child.pid;
    this.dirs = dirs;
    this.env = env;
    this.log = log;
    this.sessionId = null;
    this.xwindow = null;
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
    // The engine's screenshot waits for the page's next drawing, and an idle page (no
    // output, no blinking) draws nothing: while it is taken, one pixel of the page keeps
    // changing, invisibly.
    await this.execute(`const mark = document.body.appendChild(document.createElement('div'));
      mark.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;background:#000;opacity:0';
      let step = 0;
      const timer = setInterval(() => (mark.style.opacity = String((++step % 2) / 100)), 50);
      window.__e2eStopNudge = () => { clearInterval(timer); mark.remove(); };`);
    try {
      const png = await this.request('GET', this.s('/screenshot'));
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, Buffer.from(png, 'base64'));
    } finally {
      await this.execute('window.__e2eStopNudge?.(); delete window.__e2eStopNudge;').catch(() => {});
    }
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

  /** Waits in the page, frame by frame, until expression (JavaScript) is true. */
  async waitFor(expression, what, limitMs = 60000) {
    // Short rounds, each well inside the driver's SCRIPT_TIMEOUT_MS: a page busy with work
    // (a flood of output) can delay its frames by seconds, and a late "not yet" must not
    // become a script timeout.
    const end = Date.now() + limitMs;
    for (;;) {
      const rest = Math.min(end - Date.now(), 5000);
      const ok = await this.executeAsync(
        `const [limit, done] = arguments;
         const until = performance.now() + limit;
         const check = () => {
           if (${expression}) done(true);
           else if (performance.now() > until) done(false);
           else requestAnimationFrame(check);
         };
         check();`,
        Math.max(rest, 0),
      );
      if (ok) return;
      if (Date.now() >= end) throw new Error(`gave up waiting for ${what} after ${limitMs} ms`);
    }
  }

  /** The app's X window, for real keys, pointer and window-manager actions (x11.mjs). */
  async window() {
    this.xwindow ??= await AppWindow.of(this);
    return this.xwindow;
  }

  /** Ends the app if it still runs: closing its window through the session ends it as
   * closing the last window does, and the app finishes its shutdown (an app without a
   * session ends on SIGTERM, which does the same). An app that has already ended (a test
   * closed it) is the expected outcome, not an error. Then ends the driver. */
  async close() {
    try {
      if (this.sessionId && alive(this.pid)) {
        await this.request('DELETE', this.s('/window'));
        await this.request('DELETE', this.s(''));
        await waitForExit(this.pid);
      }
    } finally {
      this.sessionId = null;
      await endChild(this.child);
      if (this.driver.exitCode === null && this.driver.signalCode === null) {
        const ended = once(this.driver, 'exit');
        this.driver.kill('SIGTERM');
        // A driver that does not end on request is ended by force, not waited for forever.
        const forced = setTimeout(() => this.driver.kill('SIGKILL'), 10000);
        await ended;
        clearTimeout(forced);
      }
    }
  }
}

/** Starts WebKitWebDriver on a free port, for the app whose inspector server listens on
 * target; resolves once this driver listens there. */
async function startDriver(env, cwd, log, target) {
  // Another program can take the free port before the driver binds it; the driver then
  // ends, and a new port is tried. Waiting for this driver's own socket (not any answer on
  // the port) keeps the test from talking to someone else's driver.
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    const out = fs.openSync(log, 'a');
    const driver = spawn(DRIVER, [`--port=${port}`, `--target=${target}`], { env, stdio: ['ignore', out, out], cwd });
    fs.closeSync(out);
    const listening = await until(
      () => (driver.exitCode !== null || driver.signalCode !== null ? 'ended' : listensOn(driver.pid, port) && 'listening'),
      `WebKitWebDriver to listen on port ${port}`,
    );
    if (listening === 'listening') return { driver, port };
    if (attempt === 5) throw new Error(`WebKitWebDriver ended ${attempt} times at its start; see ${log}`);
  }
}

/** Starts the app with --automation (startInspectedApp), then WebKitWebDriver and a new
 * session on it. prepare(dirs) may put files into the app's folders before it starts; env
 * adds variables to the app's environment; cwd is the folder it starts in (default its home
 * folder, as a launch from the desktop's menu); inspectorPorts gives the ports its
 * inspector server tries (default inspectorPort). */
export async function startApp({ name = 'app', args = [], prepare, env: extraEnv = {}, cwd, inspectorPorts } = {}) {
  const display = await testDisplay();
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
  const env = appEnv(dirs, display, extraEnv);
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const log = path.join(ARTIFACTS, `${safeName(name)}.log`);
  fs.writeFileSync(log, '');
  let app = null;
  try {
    const { child, port: inspector } = await startInspectedApp({ args, env, cwd: cwd ?? dirs.home, log, ports: inspectorPorts });
    const driver = await startDriver(env, cwd ?? dirs.home, log, `127.0.0.1:${inspector}`).catch(async (error) => {
      await endChild(child);
      throw error;
    });
    app = new App({ port: driver.port, driver: driver.driver, child, dirs, env, log, display });
    const session = await app.request('POST', '/session', {
      capabilities: { alwaysMatch: { browserName: 'tevra-terminal', timeouts: { script: SCRIPT_TIMEOUT_MS } } },
    });
    app.sessionId = session.sessionId;
    await app.waitForPage();
    return app;
  } catch (error) {
    await app?.close().catch(() => {});
    fs.rmSync(root, { recursive: true, force: true });
    throw error;
  }
}

/** Runs body(start), where start(options) starts an app as startApp does (options.name
 * names its log and screenshot; by default the test's name, numbered): for tests that start
 * an app again on what an earlier one saved. A test may end an app itself (app.close()) and
 * look at what it left: its files, its log, its exit. When body fails, every app still open
 * keeps a screenshot; at the end every app is ended and its folders are removed. */
export async function withApps(t, body) {
  const started = [];
  const testName = t.fullName ?? t.name ?? 'app';
  const start = async (options = {}) => {
    const name = safeName(options.name ?? `${testName}-${started.length + 1}`);
    const app = await startApp({ ...options, name });
    started.push({ app, name });
    return app;
  };
  let failed = false;
  try {
    return await body(start);
  } catch (error) {
    failed = true;
    for (const { app, name } of started) {
      if (app.sessionId === null) continue; // closed by the test
      try {
        await app.screenshot(path.join(ARTIFACTS, `${name}.png`));
      } catch {
        // A screenshot is a help, not a requirement (the app may have ended).
      }
    }
    throw error;
  } finally {
    let closeError = null;
    for (const { app } of started) {
      try {
        await app.close();
      } catch (error) {
        closeError ??= error;
      } finally {
        fs.rmSync(app.dirs.root, { recursive: true, force: true });
      }
    }
    // After a failure an app may be in any state; the test's own error is the one to see.
    if (closeError && !failed) throw closeError;
  }
}

/** Runs body with a fresh app, as withApps does with one; options go to startApp. */
export function withApp(t, body, options = {}) {
  return withApps(t, async (start) => body(await start({ name: t.fullName ?? t.name ?? 'app', ...options })));
}
