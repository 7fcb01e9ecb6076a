// The page's side of the webview transport's wire: command calls, session channels, host
// events and the log call. Everything travels through one WebKit script message handler
// (page -> host) and one delivery function the host calls with batches of entries
// (host -> page); install.ts connects the two. The command wrappers (commands.ts) and
// the window operations (window.ts) are built on invoke(), createChannel() and listen().
//
// Wire form (page -> host), one object per postMessage:
//   {id, cmd, args}   id > 0 expects exactly one reply; id 0 expects none
// Wire form (host -> page), window.__tevra.deliver(batch) with batch an array of:
//   ["r", id, ok, value]       the outcome of call id (value: result, or error text)
//   ["c", channel, seq, msg]   message seq (1, 2, …) of a channel
//   ["x", channel]             the host dropped its side of the channel
//   ["e", name, payload]       an application or window event
// Channel flow control: the page acknowledges a channel's messages (cmd
// "transport:ack", args [[channel, seq], …]) once their handlers have finished;
// a handler that returns a promise holds that channel's later messages and its
// acknowledgement until the promise settles. The host stops reading a session's
// output while too much of it is unacknowledged.

import { traceStep } from './keyTrace';

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

/** Name of the WebKit script message handler the host registers. */
export const MESSAGE_HANDLER = 'tevra';

/** Failure of a host call; `message` is the host's text, unchanged. */
export class HostCallError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'HostCallError';
  }
}

export type Unlisten = () => void;

/** Called once per channel message, one at a time, in order. Returning a promise
 * holds later messages (and the acknowledgement) until it settles. */
export type ChannelHandler<M> = (message: M) => void | Promise<unknown>;

/** A session channel: pass it as a command argument (it serializes to its id). */
export interface Channel<M = unknown> {
  readonly id: number;
  /** True once the host dropped its side (after the last message) or on close(). */
  readonly closed: boolean;
  /** Stops delivering to the handler; later host messages are acknowledged and dropped. */
  close(): void;
  toJSON(): number;
  /** Type of the messages (compile-time only). */
  readonly messageType?: M;
}

/** Levels of the log call: 1 trace, 2 debug, 3 info, 4 warn, 5 error. */
export type LogLevel = 1 | 2 | 3 | 4 | 5;

/** What the page posts to the host. */
export interface HostMessage {
  id: number;
  cmd: string;
  args: Json;
}

/** The functions the transport uses to reach the host; replaceable in tests. */
export interface HostPort {
  post(message: HostMessage): void;
}

export type Entry =
  | ['r', number, boolean, Json]
  | ['c', number, number, Json]
  | ['x', number]
  | ['e', string, Json];

interface Pending {
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

interface ChannelState {
  handler: ChannelHandler<unknown> | null;
  queue: Array<[number, Json]>;
  busy: boolean;
  handledSeq: number;
  ackedSeq: number;
  hostClosed: boolean;
}

export function reportAsync(error: unknown): void {
  // Surfaces as an uncaught error, which the page forwards to the host log.
  setTimeout(() => {
    throw error;
  }, 0);
}

function isThenable(value: unknown): value is PromiseLike<unknown> {
  return (
    typeof value === 'object' && value !== null && typeof (value as { then?: unknown }).then === 'function'
  );
}

export function webkitPort(win: Window): HostPort {
  return {
    post(message) {
      const handlers = (win as unknown as {
        webkit?: { messageHandlers?: Record<string, { postMessage(m: unknown): void }> };
      }).webkit?.messageHandlers;
      const handler = handlers?.[MESSAGE_HANDLER];
      if (!handler) throw new HostCallError('host bridge unavailable');
      if (message.cmd === 'pty_write') traceStep('post pty_write');
      handler.postMessage(message);
    },
  };
}

/** One transport instance per page; tests make their own with a fake port. */
export class Transport {
  private nextCallId = 1;
  private nextChannelId = 1;
  private readonly pending = new Map<number, Pending>();
  private readonly channels = new Map<number, ChannelState>();
  private readonly listeners = new Map<string, Set<(payload: Json) => void>>();
  private ackScheduled = false;

  constructor(private readonly port: HostPort) {}

  /** Calls a host command (or a window, dialog, opener or log operation). */
  invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    const id = this.nextCallId++;
    return new Promise<T>((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
      try {
        // Channels serialize to their ids through toJSON.
        const plain = JSON.parse(JSON.stringify(args)) as Json;
        this.port.post({ id, cmd, args: plain });
      } catch (error) {
        this.pending.delete(id);
        reject(error instanceof Error ? error : new HostCallError(String(error)));
      }
    });
  }

  /** Creates a channel whose messages go to handler. */
  createChannel<M = unknown>(handler: ChannelHandler<M>): Channel<M> {
    const id = this.nextChannelId++;
    const state: ChannelState = {
      handler: handler as ChannelHandler<unknown>,
      queue: [],
      busy: false,
      handledSeq: 0,
      ackedSeq: 0,
      hostClosed: false,
    };
    this.channels.set(id, state);
    const channel: Channel<M> = {
      id,
      get closed() {
        return state.handler === null;
      },
      close: () => {
        state.handler = null;
        // What is dropped unhandled is acknowledged too, or the host would wait for it.
        const last = state.queue.at(-1);
        if (last) {
          this.queueAck(id, last[0]);
          this.scheduleAcks();
        }
        state.queue.length = 0;
        // Let go now: the host may never drop a channel it did not take (a call rejected
        // before it ran); late messages for an unknown channel are acknowledged and dropped.
        this.channels.delete(id);
      },
      toJSON: () => id,
    };
    return channel;
  }

  /** Listens to a host event; the promise gives the operation that stops listening. */
  listen<P = Json>(event: string, handler: (payload: P) => void): Promise<Unlisten> {
    let set = this.listeners.get(event);
    if (!set) {
      set = new Set();
      this.listeners.set(event, set);
    }
    const fn = handler as (payload: Json) => void;
    set.add(fn);
    return Promise.resolve(() => {
      set!.delete(fn);
    });
  }

  /** Sends one record to the host log. */
  log(level: LogLevel, message: string): Promise<void> {
    return this.invoke<void>('log', { level, message });
  }

  /** The host's delivery function: one batch of entries, applied in order. */
  deliver(batch: Entry[]): void {
    traceStep(batch.some((entry) => entry[0] === 'c') ? 'deliver output' : 'deliver');
    for (const entry of batch) {
      try {
        this.apply(entry);
      } catch (error) {
        reportAsync(error);
      }
    }
    this.flushAcks();
  }

  private apply(entry: Entry): void {
    switch (entry[0]) {
      case 'r': {
        const [, id, ok, value] = entry;
        const pending = this.pending.get(id);
        if (!pending) return;
        this.pending.delete(id);
        if (ok) pending.resolve(value);
        else pending.reject(new HostCallError(typeof value === 'string' ? value : JSON.stringify(value)));
        return;
      }
      case 'c': {
        const [, id, seq, message] = entry;
        const state = this.channels.get(id);
        if (!state) {
          // Unknown (already released) channel: acknowledge so the host is not held up.
          this.queueAck(id, seq);
          return;
        }
        state.queue.push([seq, message]);
        this.pump(id, state);
        return;
      }
      case 'x': {
        const state = this.channels.get(entry[1]);
        if (!state) return;
        state.hostClosed = true;
        if (!state.busy && state.queue.length === 0) this.channels.delete(entry[1]);
        return;
      }
      case 'e': {
        const [, name, payload] = entry;
        const set = this.listeners.get(name);
        if (!set) return;
        for (const fn of [...set]) {
          try {
            fn(payload);
          } catch (error) {
            reportAsync(error);
          }
        }
        return;
      }
    }
  }

  // Runs the channel's queued messages in order until one returns a pending promise.
  private pump(id: number, state: ChannelState): void {
    while (!state.busy && state.queue.length > 0) {
      const [seq, message] = state.queue.shift()!;
      let result: unknown;
      try {
        result = state.handler ? state.handler(message) : undefined;
      } catch (error) {
        reportAsync(error);
      }
      if (isThenable(result)) {
        state.busy = true;
        const done = () => {
          state.busy = false;
          this.handled(id, state, seq);
          this.pump(id, state);
          this.scheduleAcks();
        };
        result.then(done, (error: unknown) => {
          reportAsync(error);
          done();
        });
        return;
      }
      this.handled(id, state, seq);
    }
  }

  private handled(id: number, state: ChannelState, seq: number): void {
    state.handledSeq = seq;
    if (state.hostClosed && state.queue.length === 0 && !state.busy) this.channels.delete(id);
    this.queueAck(id, seq);
  }

  private readonly acks = new Map<number, number>();

  private queueAck(id: number, seq: number): void {
    const prev = this.acks.get(id) ?? 0;
    if (seq > prev) this.acks.set(id, seq);
  }

  private scheduleAcks(): void {
    if (this.ackScheduled) return;
    this.ackScheduled = true;
    queueMicrotask(() => {
      this.ackScheduled = false;
      this.flushAcks();
    });
  }

  private flushAcks(): void {
    if (this.acks.size === 0) return;
    const acks: Array<[number, number]> = [...this.acks.entries()];
    this.acks.clear();
    try {
      this.port.post({ id: 0, cmd: 'transport:ack', args: acks });
    } catch (error) {
      reportAsync(error);
    }
  }

  /** Number of calls still waiting for their outcome (for tests and diagnostics). */
  get pendingCalls(): number {
    return this.pending.size;
  }

  /** Number of channels not yet released. */
  get openChannels(): number {
    return this.channels.size;
  }

  /** Tells the host the page listens (once its event handlers are in place). */
  ready(): void {
    this.port.post({ id: 0, cmd: 'transport:ready', args: null });
  }
}
