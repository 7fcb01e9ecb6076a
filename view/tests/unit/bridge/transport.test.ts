// The page's transport against a recording port: calls and their outcomes, channel
// order, acknowledgement and release, events, the close request and drag regions.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DRAG_REGION_ATTRIBUTE, installDragRegions } from '../../../src/bridge/dragRegions';
import { installBridge } from '../../../src/bridge/install';
import { createWindowApi } from '../../../src/bridge/window';
import { HostCallError, type HostMessage, Transport } from '../../../src/bridge/wire';

function setup() {
  const posted: HostMessage[] = [];
  const transport = new Transport({ post: (m) => posted.push(m) });
  const window = createWindowApi(transport);
  const calls = () => posted.filter((m) => m.id !== 0);
  const acks = () => posted.filter((m) => m.cmd === 'transport:ack').map((m) => m.args);
  return { transport, window, posted, calls, acks };
}

async function settle() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
}

describe('transport', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.clearAllTimers();
    vi.useRealTimers();
  });

  it('sends calls with channels as their ids and settles each with its outcome', async () => {
    const { transport, calls } = setup();
    const channel = transport.createChannel(() => {});
    const spawned = transport.invoke('pty_spawn', { profileId: 'sh', cwd: null, cols: 80, rows: 24, onEvent: channel });
    const failed = transport.invoke('pty_write', { sessionId: 'x', data: 'a' });
    expect(calls()).toEqual([
      { id: 1, cmd: 'pty_spawn', args: { profileId: 'sh', cwd: null, cols: 80, rows: 24, onEvent: channel.id } },
      { id: 2, cmd: 'pty_write', args: { sessionId: 'x', data: 'a' } },
    ]);
    transport.deliver([
      ['r', 2, false, 'sessão de terminal não encontrada: x'],
      ['r', 99, true, 'nobody asked'],
      ['r', 1, true, 'session-id'],
    ]);
    await expect(spawned).resolves.toBe('session-id');
    await expect(failed).rejects.toEqual(new HostCallError('sessão de terminal não encontrada: x'));
    expect(transport.pendingCalls).toBe(0);
  });

  it('rejects a call the host cannot be reached for', async () => {
    const transport = new Transport({
      post() {
        throw new HostCallError('host bridge unavailable');
      },
    });
    await expect(transport.invoke('app_start_dir')).rejects.toThrow('host bridge unavailable');
    expect(transport.pendingCalls).toBe(0);
  });

  it('hands channel messages over once, in order, and acknowledges each delivery', () => {
    const { transport, acks } = setup();
    const got: unknown[] = [];
    const a = transport.createChannel((m) => {
      got.push(['a', m]);
    });
    const b = transport.createChannel((m) => {
      got.push(['b', m]);
      throw new Error('handler failure');
    });
    transport.deliver([
      ['c', a.id, 1, 'a1'],
      ['c', b.id, 1, 'b1'],
      ['c', a.id, 2, 'a2'],
      ['c', b.id, 2, 'b2'],
    ]);
    expect(got).toEqual([['a', 'a1'], ['b', 'b1'], ['a', 'a2'], ['b', 'b2']]);
    expect(acks()).toEqual([[[a.id, 2], [b.id, 2]]]);
    // The handler's failures surface asynchronously, one per message.
    expect(vi.getTimerCount()).toBe(2);
  });

  it('holds later messages and the acknowledgement while a handler promise is pending', async () => {
    const { transport, acks } = setup();
    const got: string[] = [];
    let release!: () => void;
    const channel = transport.createChannel((m) => {
      got.push(m as string);
      if (m === 'slow') return new Promise<void>((resolve) => (release = resolve));
    });
    transport.deliver([
      ['c', channel.id, 1, 'fast'],
      ['c', channel.id, 2, 'slow'],
      ['c', channel.id, 3, 'after'],
    ]);
    expect(got).toEqual(['fast', 'slow']);
    expect(acks()).toEqual([[[channel.id, 1]]]);
    transport.deliver([['c', channel.id, 4, 'later']]);
    expect(got).toEqual(['fast', 'slow']);

    release();
    await settle();
    expect(got).toEqual(['fast', 'slow', 'after', 'later']);
    expect(acks().at(-1)).toEqual([[channel.id, 4]]);
  });

  it('keeps delivering after a handler promise rejects', async () => {
    const { transport } = setup();
    const got: string[] = [];
    const channel = transport.createChannel((m) => {
      got.push(m as string);
      if (m === 'bad') return Promise.reject(new Error('nope'));
    });
    transport.deliver([
      ['c', channel.id, 1, 'bad'],
      ['c', channel.id, 2, 'good'],
    ]);
    await settle();
    expect(got).toEqual(['bad', 'good']);
    expect(vi.getTimerCount()).toBe(1);
  });

  it('releases a channel once the host dropped it and its messages are handled', async () => {
    const { transport, acks } = setup();
    let release!: () => void;
    const channel = transport.createChannel((m) => {
      if (m === 'exit') return new Promise<void>((resolve) => (release = resolve));
    });
    expect(transport.openChannels).toBe(1);
    transport.deliver([
      ['c', channel.id, 1, 'exit'],
      ['x', channel.id],
    ]);
    expect(transport.openChannels).toBe(1);
    release();
    await settle();
    expect(transport.openChannels).toBe(0);
    // Messages for a released channel are acknowledged so the host is never held up.
    transport.deliver([['c', channel.id, 2, 'stray']]);
    expect(acks().at(-1)).toEqual([[channel.id, 2]]);
  });

  it('drops messages after the page closes its side', () => {
    const { transport } = setup();
    const got: unknown[] = [];
    const channel = transport.createChannel((m) => {
      got.push(m);
    });
    channel.close();
    expect(channel.closed).toBe(true);
    transport.deliver([['c', channel.id, 1, 'late']]);
    expect(got).toEqual([]);
  });

  it('acknowledges the messages it drops when the page closes a held channel', async () => {
    const { transport, acks } = setup();
    let release!: () => void;
    const got: string[] = [];
    const channel = transport.createChannel((m) => {
      got.push(m as string);
      if (m === 'slow') return new Promise<void>((resolve) => (release = resolve));
    });
    transport.deliver([
      ['c', channel.id, 1, 'slow'],
      ['c', channel.id, 2, 'held'],
      ['c', channel.id, 3, 'held too'],
    ]);
    expect(acks()).toEqual([]);
    channel.close();
    await settle();
    expect(acks().at(-1)).toEqual([[channel.id, 3]]);
    release();
    await settle();
    expect(got).toEqual(['slow']);
  });

  it('releases a channel closed by the page even when the host never took it', () => {
    const { transport, acks } = setup();
    const channel = transport.createChannel(() => {});
    expect(transport.openChannels).toBe(1);
    // e.g. pty_spawn rejected before it ran: no release will ever come from the host
    channel.close();
    expect(transport.openChannels).toBe(0);
    transport.deliver([['c', channel.id, 1, 'late'], ['x', channel.id]]);
    expect(transport.openChannels).toBe(0);
    expect(acks()).toEqual([[[channel.id, 1]]]);
  });

  it('passes events to their listeners until they stop listening', async () => {
    const { transport } = setup();
    const got: unknown[] = [];
    const stop = await transport.listen('open-tab', (p) => got.push(p));
    await transport.listen('open-tab', () => {
      throw new Error('listener failure');
    });
    transport.deliver([
      ['e', 'open-tab', { cwd: '/tmp' }],
      ['e', 'other', 1],
    ]);
    stop();
    transport.deliver([['e', 'open-tab', { cwd: null }]]);
    expect(got).toEqual([{ cwd: '/tmp' }]);
    expect(vi.getTimerCount()).toBe(2);
  });

  it('destroys the window on a close request unless a handler vetoes it', async () => {
    const cases = [
      { veto: false, destroyed: true },
      { veto: true, destroyed: false },
    ];
    for (const { veto, destroyed } of cases) {
      const { transport, window, calls } = setup();
      await window.listenCloseRequested();
      await window.onCloseRequested(async (event) => {
        await Promise.resolve();
        if (veto) event.preventDefault();
      });
      transport.deliver([['e', 'window:close-requested', {}]]);
      await settle();
      expect(calls().some((m) => m.cmd === 'window:destroy')).toBe(destroyed);
    }
  });

  it('starts dragging from drag regions and toggles maximize on a double click', () => {
    const cases = [
      { target: 'region', button: 0, detail: 1, cmd: 'window:start_dragging' },
      { target: 'region', button: 0, detail: 2, cmd: 'window:toggle_maximize' },
      { target: 'region', button: 2, detail: 1, cmd: null },
      { target: 'control', button: 0, detail: 1, cmd: null },
    ];
    for (const { target, button, detail, cmd } of cases) {
      document.body.innerHTML = `<div id="region" ${DRAG_REGION_ATTRIBUTE}><button id="control">x</button></div>`;
      const doc = document.implementation.createHTMLDocument('t');
      doc.body.innerHTML = document.body.innerHTML;
      const { window, calls } = setup();
      installDragRegions(doc, window);
      doc.getElementById(target)!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button, detail }));
      expect(calls().map((m) => m.cmd)).toEqual(cmd ? [cmd] : []);
    }
  });

  it('tells the host when it is ready, inside the app only', () => {
    const posted: unknown[] = [];
    const page = { document: document.implementation.createHTMLDocument('t') } as unknown as Window & { webkit?: unknown };
    installBridge(page);
    page.webkit = { messageHandlers: { tevra: { postMessage: (m: unknown) => posted.push(m) } } };
    installBridge(page);
    expect(posted).toEqual([{ id: 0, cmd: 'transport:ready', args: null }]);
  });
});
