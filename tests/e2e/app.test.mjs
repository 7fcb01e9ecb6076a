// The real app end to end: its embedded page, the command bridge, a real shell session
// and the hand-off of a second launch.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { logFile } from './app_files.mjs';
import { EXE, withApp } from './harness.mjs';
import { waitForExit } from './processes.mjs';

test('the page comes from the embedded bundle and commands round-trip', (t) =>
  withApp(t, async (app) => {
    const page = await app.execute(`return {
      href: location.href,
      title: document.title,
      scripts: [...document.querySelectorAll('script[src]')].map((s) => s.src),
      styles: [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.href),
      sheetRules: [...document.styleSheets].filter((s) => s.href).map((s) => s.cssRules.length),
    }`);
    assert.equal(page.href, 'tevra://app/index.html');
    assert.equal(page.title, 'Tevra Terminal');
    assert.match(page.scripts[0], /^tevra:\/\/app\/assets\/[^/]+\.js$/);
    assert.match(page.styles[0], /^tevra:\/\/app\/assets\/[^/]+\.css$/);
    assert.ok(page.sheetRules.length > 0 && page.sheetRules.every((n) => n > 0), 'the style sheet applies');

    const cases = [
      { cmd: 'app_start_dir', args: {}, expected: { ok: true, value: null } },
      { cmd: 'commands_exist', args: { commands: ['sh', 'no-such-command-e2e'] }, expected: { ok: true, value: [true, false] } },
      { cmd: 'pty_write', args: { sessionId: 'x', data: '' }, expected: { ok: false, error: 'sessão de terminal não encontrada: x' } },
    ];
    for (const { cmd, args, expected } of cases) {
      assert.deepEqual(await app.invoke(cmd, args), expected, cmd);
    }
    const unknown = await app.invoke('no_such_command');
    assert.equal(unknown.ok, false);
  }));

test('the page cannot reach the network or open windows', (t) =>
  withApp(t, async (app) => {
    const result = await app.executeAsync(`const done = arguments[0];
      const opened = window.open('https://example.com/');
      fetch('https://example.com/').then(() => done({ fetched: true, opened: opened !== null }),
                                         () => done({ fetched: false, opened: opened !== null }));`);
    assert.deepEqual(result, { fetched: false, opened: false });
  }));

test('a /bin/sh session started from the page echoes typed text and reports its exit', (t) =>
  withApp(t, async (app) => {
    const result = await app.executeAsync(`const done = arguments[0];
      const t = window.__tevra.transport;
      (async () => {
        const { settings } = await t.invoke('settings_load');
        const profile = settings.profiles.find((p) => p.command === '/bin/sh');
        if (!profile) throw new Error('no /bin/sh profile detected');
        let out = '';
        const types = [];
        let exitCode;
        const ended = new Promise((resolve) => {
          const channel = t.createChannel((m) => {
            types.push(m.type);
            if (m.type === 'data') out += m.data;
            if (m.type === 'exit') { exitCode = m.code; resolve(); }
          });
          t.invoke('pty_spawn', { profileId: profile.id, cwd: null, cols: 80, rows: 24, onEvent: channel })
            .then((sessionId) => t.invoke('pty_write', { sessionId, data: 'echo tevra-$((6*7))\\rexit 3\\r' }))
            .catch((e) => { out += 'spawn failed: ' + e.message; resolve(); });
        });
        await ended;
        done({ out, types, exitCode });
      })().catch((e) => done({ error: String(e.message || e) }));`);
    assert.equal(result.error, undefined);
    assert.match(result.out, /echo tevra-\$\(\(6\*7\)\)/, 'typed text is echoed');
    assert.match(result.out, /tevra-42/, 'the shell ran it');
    assert.equal(result.exitCode, 3);
    assert.deepEqual(result.types.filter((x) => x === 'exit'), ['exit']);
    assert.equal(result.types.at(-1), 'exit');
  }));

test('after a reload the new page works and no message of the old page\'s session reaches it', (t) =>
  withApp(t, async (app) => {
    // A session of the old page that keeps writing, on a channel whose id the new page uses again.
    const oldChannel = await app.executeAsync(`const done = arguments[0];
      const t = window.__tevra.transport;
      (async () => {
        const { settings } = await t.invoke('settings_load');
        const profile = settings.profiles.find((p) => p.command === '/bin/sh');
        let ticked;
        const ticking = new Promise((resolve) => (ticked = resolve));
        // Past the ids the app's own tabs take, so that the new page can take it again.
        while (t.createChannel(() => {}).id < 49);
        const channel = t.createChannel((m) => { if (m.type === 'data' && m.data.includes('tick')) ticked(); });
        const sessionId = await t.invoke('pty_spawn', { profileId: profile.id, cwd: null, cols: 80, rows: 24, onEvent: channel });
        await t.invoke('pty_write', { sessionId, data: 'while :; do echo tick; sleep 0.05; done\\r' });
        await ticking;
        done(channel.id);
      })().catch((e) => done({ error: String(e.message || e) }));`);
    assert.equal(typeof oldChannel, 'number', JSON.stringify(oldChannel));

    await app.request('POST', app.s('/refresh'), {});
    await app.waitForPage();

    const result = await app.executeAsync(`const [oldId, done] = arguments;
      const t = window.__tevra.transport;
      (async () => {
        const { settings } = await t.invoke('settings_load');
        const profile = settings.profiles.find((p) => p.command === '/bin/sh');
        let out = '';
        let exitCode;
        while (t.createChannel(() => {}).id < oldId - 1);
        let channel;
        const ended = new Promise((resolve) => {
          channel = t.createChannel((m) => {
            if (m.type === 'data') out += m.data;
            if (m.type === 'exit') { exitCode = m.code; resolve(); }
          });
        });
        const sessionId = await t.invoke('pty_spawn', { profileId: profile.id, cwd: null, cols: 80, rows: 24, onEvent: channel });
        await t.invoke('pty_write', { sessionId, data: 'echo new-$((40+2)); exit 0\\r' });
        await ended;
        done({ id: channel.id, out, exitCode });
      })().catch((e) => done({ error: String(e.message || e) }));`, oldChannel);
    assert.equal(result.error, undefined);
    assert.equal(result.id, oldChannel);
    assert.match(result.out, /new-42/);
    assert.doesNotMatch(result.out, /tick/);
    assert.equal(result.exitCode, 0);
  }));

test('a second launch with -d /tmp hands over to the running app and exits 0', (t) =>
  withApp(t, async (app) => {
    await app.execute(`window.__e2eOpenTab = new Promise((resolve) => {
      window.__tevra.transport.listen('open-tab', resolve);
    });`);
    const second = await app.launchAgain(['-d', '/tmp']);
    assert.equal(second.code, 0, second.stderr);
    const payload = await app.executeAsync(`window.__e2eOpenTab.then(arguments[0]);`);
    assert.deepEqual(payload, { cwd: '/tmp' });
  }));

const stateFile = (dirs) => path.join(dirs.config, 'TevraTerminal', '.window-state.json');

function writeState(dirs, state) {
  fs.mkdirSync(path.dirname(stateFile(dirs)), { recursive: true });
  fs.writeFileSync(stateFile(dirs), state);
}

const SAVED = { width: 900, height: 640, x: 30, y: 40, maximized: false };

test('the window opens with its saved size and saves it again when it closes', (t) =>
  withApp(
    t,
    async (app) => {
      assert.deepEqual(await app.execute('return [window.innerWidth, window.innerHeight]'), [900, 640]);
      fs.rmSync(stateFile(app.dirs));
      await app.close();
      const written = fs.readFileSync(stateFile(app.dirs), 'utf8');
      assert.deepEqual(JSON.parse(written), SAVED);
      assert.ok(written.endsWith('}\n'));
    },
    { prepare: (dirs) => writeState(dirs, JSON.stringify(SAVED)) },
  ));

test('a saved position on no screen (1400 x 900 here) is not restored: the window opens on the screen', (t) =>
  withApp(
    t,
    async (app) => {
      assert.deepEqual(await app.execute('return [window.innerWidth, window.innerHeight]'), [900, 640]);
      await app.close();
      const written = JSON.parse(fs.readFileSync(stateFile(app.dirs), 'utf8'));
      assert.equal(written.width, 900);
      assert.ok(written.x >= 0 && written.x + 64 <= 1400, `x ${written.x} is on the screen`);
      assert.ok(written.y >= 0 && written.y + 32 <= 900, `y ${written.y} is on the screen`);
    },
    { prepare: (dirs) => writeState(dirs, JSON.stringify({ ...SAVED, x: 5000 })) },
  ));

test('an unusable saved state is ignored and the window opens at 1100 x 700', (t) =>
  withApp(
    t,
    async (app) => {
      assert.deepEqual(await app.execute('return [window.innerWidth, window.innerHeight]'), [1100, 700]);
    },
    { prepare: (dirs) => writeState(dirs, '{"width": "wide"') },
  ));

test('a vetoed close keeps the app; an unvetoed one ends it after logging the page record', (t) =>
  withApp(t, async (app) => {
    await app.execute(`window.__veto = true;
      window.__tevra.window.onCloseRequested((event) => { if (window.__veto) event.preventDefault(); });`);
    const logged = await app.invoke('log', { level: 4, message: '[ui] e2e record' });
    assert.deepEqual(logged, { ok: true, value: null });
    const refused = await app.invoke('log', { level: 9, message: 'x' });
    assert.equal(refused.ok, false);

    await app.executeAsync(`window.__tevra.window.close().then(arguments[0]);`);
    assert.deepEqual(await app.invoke('app_start_dir'), { ok: true, value: null }, 'still running');

    // The close starts after this script has answered: the app's end, the expected outcome,
    // cannot overtake the driver's answer. The process's exit is what the test waits for.
    await app.execute(`window.__veto = false;
      setTimeout(() => window.__tevra.window.close(), 0);`);
    await waitForExit(app.pid);
    const log = fs.readFileSync(logFile(app.dirs), 'utf8');
    assert.match(log, /\[WARN\]\[tevra_terminal_lib\] \[ui\] e2e record\n/);
    assert.match(log, /\[INFO\]\[tevra_terminal_lib\] encerrando: finalizando terminais abertos\n/);
  }));

test('without a display the app says how to run it under Xvfb', () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-e2e-'));
  try {
    fs.mkdirSync(path.join(root, 'run'), { mode: 0o700 });
    const env = { ...process.env, XDG_CONFIG_HOME: root, XDG_STATE_HOME: root, XDG_RUNTIME_DIR: path.join(root, 'run') };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const run = spawnSync(EXE, [], { env, encoding: 'utf8', timeout: 60000 });
    assert.equal(run.status, 1);
    assert.match(run.stderr, /^falha ao iniciar o Tevra Terminal: .*Xvfb :99 .*DISPLAY=:99/m);
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
});
