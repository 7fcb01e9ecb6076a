// The command wrappers send each host command with its exact argument keys, pass
// results and host error texts through unchanged, and deliver session messages in order.
import { beforeEach, describe, expect, it } from 'vitest';
import type { HostApi } from '../../../src/bridge/commands';
import type { SessionMessage } from '../../../src/bridge/types';
import type { WindowApi } from '../../../src/bridge/window';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';

let host: FakeHost;
let api: HostApi;
let session: HostApi['session'];
let commands: HostApi['commands'];
let mainWindow: WindowApi;
const profile = { id: 'sh', name: 'sh', icon: 'terminal', command: '/bin/sh', args: [], env: {}, hidden: false, source: 'custom' as const };

beforeEach(() => {
  const composed = composeTestApp({ settings: { profiles: [profile] }, startDir: '/tmp', themes: [{ id: 'nord' }] });
  host = composed.host;
  api = composed.app.host;
  ({ session, commands } = api);
  mainWindow = composed.app.window;
});

describe('command wrappers', () => {
  it.each([
    ['settings.load', () => api.settings.load(), 'settings_load', {}],
    ['settings.save', () => api.settings.save({ version: 1 }), 'settings_save', { settings: { version: 1 } }],
    ['settings.redetect', () => api.settings.redetect(), 'shells_redetect', {}],
    ['commandsExist', () => commands.commandsExist(['a', 'b']), 'commands_exist', { commands: ['a', 'b'] }],
    ['themes.list', () => api.themes.list(), 'themes_list', {}],
    ['themes.save', () => api.themes.save({ id: 'x' }), 'themes_save', { theme: { id: 'x' } }],
    ['themes.delete', () => api.themes.delete('x'), 'themes_delete', { id: 'x' }],
    ['app.startDir', () => api.app.startDir(), 'app_start_dir', {}],
    ['app.info', () => api.app.info(), 'app_info', {}],
    ['app.openFolder', () => api.app.openFolder('logs'), 'open_app_folder', { folder: 'logs' }],
  ] as Array<[string, () => Promise<unknown>, string, object]>)('%s calls %s', async (_name, call, cmd, args) => {
    await call();
    expect(host.calls.at(-1)).toEqual({ cmd, args });
  });

  it('passes results through unchanged', async () => {
    host.missingCommands.add('b');
    expect(await commands.commandsExist(['a', 'b'])).toEqual([true, false]);
    expect(await commands.commandsExist([])).toEqual([]);
    expect(await api.app.startDir()).toBe('/tmp');
    expect(await api.themes.list()).toEqual([{ id: 'nord' }]);
  });

  it('rejects with the host text unchanged', async () => {
    await expect(session.write('nope', 'x')).rejects.toThrow('sessão de terminal não encontrada: nope');
    await expect(api.themes.readFile('/none.json')).rejects.toThrow('No such file or directory (os error 2)');
  });

  it('runs a session: spawn arguments, input, output and exit in order', async () => {
    const messages: SessionMessage[] = [];
    let exited!: () => void;
    const done = new Promise<void>((r) => (exited = r));
    const id = await session.spawn('sh', 80, 24, (m) => {
      messages.push(m);
      if (m.type === 'exit') exited();
    }, '/home');
    expect(host.callsOf('pty_spawn')[0].args).toEqual({ profileId: 'sh', cwd: '/home', cols: 80, rows: 24, onEvent: expect.any(Number) });
    await session.write(id, 'ls\r');
    await session.resize(id, 100, 30);
    expect(await session.hasRunningProcess(id)).toBe(false);
    expect(host.sessions.get(id)).toMatchObject({ written: ['ls\r'], cols: 100, rows: 30 });
    host.output(id, 'a');
    host.output(id, 'b');
    await session.kill(id);
    await done;
    expect(messages).toEqual([{ type: 'data', data: 'a' }, { type: 'data', data: 'b' }, { type: 'exit', code: 1 }]);
  });

  it('sends a null folder when none is given and fails for an unknown profile', async () => {
    await expect(session.spawn('x', 80, 24, () => {})).rejects.toThrow('perfil de shell não encontrado: x');
    expect(host.callsOf('pty_spawn')[0].args.cwd).toBeNull();
  });

  it('sends a command only when there is one', async () => {
    await session.spawn('sh', 80, 24, () => {}, null, ['htop', '-d', '5']);
    await session.spawn('sh', 80, 24, () => {}, null, null);
    const [withCommand, without] = host.callsOf('pty_spawn');
    expect(withCommand.args.command).toEqual(['htop', '-d', '5']);
    expect('command' in without.args).toBe(false);
    expect([...host.sessions.values()].map((s) => s.command)).toEqual([['htop', '-d', '5'], null]);
  });

  it('hears "open-tab" until it stops listening', async () => {
    const heard: unknown[] = [];
    const stop = await api.events.onOpenTab((p) => heard.push(p));
    host.emit('open-tab', { cwd: '/tmp' });
    stop();
    host.emit('open-tab', { cwd: '/x' });
    expect(heard).toEqual([{ cwd: '/tmp' }]);
  });

  it('reaches the window and the log', async () => {
    await mainWindow.toggleMaximize();
    expect(await mainWindow.isMaximized()).toBe(true);
    await api.log(5, '[ui] x');
    expect(host.logs).toEqual([{ level: 5, message: '[ui] x' }]);
  });
});
