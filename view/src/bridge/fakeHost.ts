// A stand-in for the host process, for tests: it answers the page's transport at the
// wire level (the WebKit message handler in, window.__tevra.deliver out), so the real
// transport, wrappers and stores run on top of it. Its commands follow the host's
// command table: argument keys and types, results, and the host's error texts.
// Not part of the app bundle; unit tests and browser test pages install it. It imports
// only types from the transport, so a test page can install it before the transport
// module runs (the transport then sees a host and attaches as in the app).
import type { HostMessage, Json } from './transport';
import type { Profile, SettingsDocument, ThemeDocument } from './types';

export interface FakeHostOptions {
  settings?: SettingsDocument;
  warning?: string | null;
  startDir?: string | null;
  themes?: ThemeDocument[];
  /** Theme files by path, for themes_read_file. */
  files?: Record<string, Json>;
  /** Commands that commands_exist reports as missing. */
  missingCommands?: string[];
  /** Profiles that shells_redetect finds. */
  detected?: Profile[];
  /** Send every pty_write back as output of that session. */
  echo?: boolean;
}

export interface HostCall {
  cmd: string;
  args: Record<string, Json>;
}

export interface LogRecord {
  level: number;
  message: string;
}

export interface FakeSession {
  id: string;
  profileId: string;
  cwd: string | null;
  cols: number;
  rows: number;
  channel: number;
  written: string[];
  /** What pty_has_running_process answers. */
  runningProgram: boolean;
  seq: number;
}

/** A call held back by hold(); release() answers it as the host would. */
export interface HeldCall extends HostCall {
  release(): void;
}

/** Thrown by a command implementation: the call fails with this text. */
export class HostFailure extends Error {}

type Impl = (args: Record<string, Json>, call: HostCall) => Json | Promise<Json>;
type ArgType = 'string' | 'string?' | 'u16' | 'channel' | 'object' | 'strings' | 'folder' | 'any';

// The argument table of the host commands.
const ARGUMENTS: Record<string, Record<string, ArgType>> = {
  pty_spawn: { profileId: 'string', cwd: 'string?', cols: 'u16', rows: 'u16', onEvent: 'channel' },
  pty_write: { sessionId: 'string', data: 'string' },
  pty_resize: { sessionId: 'string', cols: 'u16', rows: 'u16' },
  pty_kill: { sessionId: 'string' },
  pty_has_running_process: { sessionId: 'string' },
  shells_redetect: {},
  settings_load: {},
  settings_save: { settings: 'object' },
  themes_list: {},
  themes_read_file: { path: 'string' },
  themes_save: { theme: 'any' },
  themes_delete: { id: 'string' },
  commands_exist: { commands: 'strings' },
  app_start_dir: {},
  open_app_folder: { folder: 'folder' },
};

function copy<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}

function argumentProblem(type: ArgType, value: Json | undefined): string | null {
  switch (type) {
    case 'string':
      return typeof value === 'string' ? null : 'expected a string';
    case 'string?':
      return value === undefined || value === null || typeof value === 'string' ? null : 'expected a string or null';
    case 'u16':
      return typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= 65535
        ? null
        : 'expected an integer from 0 to 65535';
    case 'channel':
      return typeof value === 'number' ? null : 'expected a channel';
    case 'object':
      return typeof value === 'object' && value !== null && !Array.isArray(value) ? null : 'expected an object';
    case 'strings':
      return Array.isArray(value) && value.every((v) => typeof v === 'string') ? null : 'expected a list of strings';
    case 'folder':
      return value === 'config' || value === 'logs' ? null : 'expected "config" or "logs"';
    case 'any':
      return null;
  }
}

let sessionCounter = 0;

function sessionId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  sessionCounter += 1;
  return `00000000-0000-4000-8000-${sessionCounter.toString(16).padStart(12, '0')}`;
}

export class FakeHost {
  readonly calls: HostCall[] = [];
  readonly logs: LogRecord[] = [];
  readonly acks: Array<[number, number]> = [];
  readonly sessions = new Map<string, FakeSession>();
  readonly openedUrls: string[] = [];
  readonly openedFolders: string[] = [];
  /** Answers of the open-file dialog, taken in order (null = cancelled). */
  readonly dialogAnswers: Array<string | string[] | null> = [];
  readonly window = { maximized: false, fullscreen: false, minimized: 0, theme: null as Json, destroyed: false };

  settings: SettingsDocument;
  warning: string | null;
  startDir: string | null;
  themes: ThemeDocument[];
  files: Record<string, Json>;
  missingCommands: Set<string>;
  detected: Profile[];
  echo: boolean;

  private readonly overrides = new Map<string, Impl>();
  private readonly held = new Map<string, HeldCall[]>();
  // Each returns true once it is satisfied and can be dropped.
  private waiters: Array<() => boolean> = [];

  constructor(private readonly win: Window, options: FakeHostOptions = {}) {
    this.settings = FakeHost.normalize(copy(options.settings) ?? {});
    this.warning = options.warning ?? null;
    this.startDir = options.startDir ?? null;
    this.themes = copy(options.themes) ?? [];
    this.files = copy(options.files) ?? {};
    this.missingCommands = new Set(options.missingCommands ?? []);
    this.detected = copy(options.detected) ?? [];
    this.echo = options.echo ?? false;
  }

  /** The document as the host stores it: its own members filled in, version 0 read as 1. */
  static normalize(document: SettingsDocument): SettingsDocument {
    const general = { defaultProfile: 'powershell', confirmCloseRunning: true, ...(document.general ?? {}) };
    const version = typeof document.version === 'number' && document.version !== 0 ? document.version : 1;
    return { ...document, version, general, profiles: document.profiles ?? [] };
  }

  // ---- controls for tests ------------------------------------------------------------

  /** Replaces a command's behaviour; throw HostFailure (or a text) to fail the call. */
  override(cmd: string, impl: Impl): void {
    this.overrides.set(cmd, impl);
  }

  /** Makes every later call of cmd fail with text. */
  fail(cmd: string, text: string): void {
    this.override(cmd, () => {
      throw new HostFailure(text);
    });
  }

  /** Holds later calls of cmd until each is released; returns the live list of held calls. */
  hold(cmd: string): HeldCall[] {
    const list = this.held.get(cmd) ?? [];
    this.held.set(cmd, list);
    return list;
  }

  /** Stops holding later calls of cmd; calls already held stay until released. */
  unhold(cmd: string): void {
    this.held.delete(cmd);
  }

  callsOf(cmd: string): HostCall[] {
    return this.calls.filter((c) => c.cmd === cmd);
  }

  /** Resolves once cmd has been called count times in all. */
  whenCalled(cmd: string, count = 1): Promise<HostCall> {
    return new Promise((resolve) => {
      const check = () => {
        const list = this.callsOf(cmd);
        if (list.length < count) return false;
        resolve(list[count - 1]);
        return true;
      };
      if (!check()) this.waiters.push(check);
    });
  }

  /** Sends output of a session on its channel. */
  output(id: string, data: string): void {
    const s = this.requireSession(id);
    this.deliver([['c', s.channel, ++s.seq, { type: 'data', data }]]);
  }

  /** Ends a session: its exit message, then the channel is dropped. */
  exit(id: string, code: number | null): void {
    const s = this.requireSession(id);
    this.sessions.delete(id);
    this.deliver([
      ['c', s.channel, ++s.seq, { type: 'exit', code }],
      ['x', s.channel],
    ]);
  }

  /** Sends an application or window event to the page. */
  emit(event: string, payload: Json): void {
    this.deliver([['e', event, payload]]);
  }

  /** The window manager asks the window to close. */
  requestWindowClose(): void {
    this.emit('window:close-requested', null);
  }

  // ---- the wire --------------------------------------------------------------------

  /** Receives one message the page posted. */
  receive(message: HostMessage): void {
    const args = (message.args ?? {}) as Record<string, Json>;
    if (message.cmd === 'transport:ack') {
      for (const ack of message.args as Array<[number, number]>) this.acks.push(ack);
      return;
    }
    if (message.id === 0) return;
    const call: HostCall = { cmd: message.cmd, args };
    this.calls.push(call);
    this.waiters = this.waiters.filter((check) => !check());
    const held = this.held.get(message.cmd);
    if (held) {
      let released = false;
      held.push({
        ...call,
        release: () => {
          if (released) return;
          released = true;
          this.answer(message.id, call);
        },
      });
      return;
    }
    this.answer(message.id, call);
  }

  private answer(id: number, call: HostCall): void {
    void Promise.resolve()
      .then(() => this.run(call))
      .then(
        (value) => this.deliver([['r', id, true, value === undefined ? null : value]]),
        (error: unknown) =>
          this.deliver([['r', id, false, error instanceof Error ? error.message : String(error)]]),
      );
  }

  private deliver(batch: Array<[string, ...Json[]]>): void {
    const target = (this.win as unknown as { __tevra?: { deliver(b: unknown): void } }).__tevra;
    if (!target) throw new Error('the page transport is not installed');
    target.deliver(copy(batch));
  }

  private run(call: HostCall): Json | Promise<Json> {
    const { cmd, args } = call;
    const spec = ARGUMENTS[cmd];
    if (spec) {
      for (const [key, type] of Object.entries(spec)) {
        if (!(key in args) && type !== 'string?') throw new HostFailure(`command ${cmd} missing required key ${key}`);
        const problem = argumentProblem(type, args[key]);
        if (problem) throw new HostFailure(`invalid args \`${key}\` for command \`${cmd}\`: ${problem}`);
      }
    }
    const override = this.overrides.get(cmd);
    if (override) return override(args, call);
    return this.builtIn(call);
  }

  private requireSession(id: string): FakeSession {
    const s = this.sessions.get(id);
    if (!s) throw new HostFailure(`sessão de terminal não encontrada: ${id}`);
    return s;
  }

  private builtIn({ cmd, args }: HostCall): Json {
    switch (cmd) {
      case 'pty_spawn': {
        const profileId = args.profileId as string;
        if (!(this.settings.profiles ?? []).some((p) => p.id === profileId)) {
          throw new HostFailure(`perfil de shell não encontrado: ${profileId}`);
        }
        const s: FakeSession = {
          id: sessionId(),
          profileId,
          cwd: (args.cwd as string | null | undefined) ?? null,
          cols: args.cols as number,
          rows: args.rows as number,
          channel: args.onEvent as number,
          written: [],
          runningProgram: false,
          seq: 0,
        };
        this.sessions.set(s.id, s);
        return s.id;
      }
      case 'pty_write': {
        const s = this.requireSession(args.sessionId as string);
        s.written.push(args.data as string);
        if (this.echo) queueMicrotask(() => this.sessions.has(s.id) && this.output(s.id, args.data as string));
        return null;
      }
      case 'pty_resize': {
        const s = this.requireSession(args.sessionId as string);
        s.cols = args.cols as number;
        s.rows = args.rows as number;
        return null;
      }
      case 'pty_kill': {
        const id = args.sessionId as string;
        // A killed shell reports exit code 1; an unknown session is not an error.
        if (this.sessions.has(id)) queueMicrotask(() => this.sessions.has(id) && this.exit(id, 1));
        return null;
      }
      case 'pty_has_running_process':
        return this.requireSession(args.sessionId as string).runningProgram;
      case 'settings_load':
        return copy({ settings: this.settings, warning: this.warning }) as unknown as Json;
      case 'settings_save':
        this.settings = FakeHost.normalize(copy(args.settings) as unknown as SettingsDocument);
        this.warning = null;
        return copy(this.settings) as unknown as Json;
      case 'shells_redetect': {
        const profiles = [...(this.settings.profiles ?? [])];
        for (const p of this.detected) if (!profiles.some((q) => q.id === p.id)) profiles.push(copy(p));
        this.settings = FakeHost.normalize({ ...this.settings, profiles });
        this.warning = null;
        return copy(this.settings) as unknown as Json;
      }
      case 'themes_list':
        return copy(this.themes);
      case 'themes_read_file': {
        const path = args.path as string;
        if (!(path in this.files)) throw new HostFailure('No such file or directory (os error 2)');
        return copy(this.files[path]);
      }
      case 'themes_save': {
        const theme = args.theme as { id?: unknown };
        if (typeof theme !== 'object' || theme === null || typeof theme.id !== 'string' || theme.id === '') {
          throw new HostFailure('configuração inválida: id de tema inválido');
        }
        this.themes = [...this.themes.filter((t) => (t as { id?: unknown }).id !== theme.id), copy(theme as Json)];
        return null;
      }
      case 'themes_delete':
        this.themes = this.themes.filter((t) => (t as { id?: unknown }).id !== args.id);
        return null;
      case 'commands_exist':
        return (args.commands as string[]).map((c) => !this.missingCommands.has(c));
      case 'app_start_dir':
        return this.startDir;
      case 'open_app_folder':
        this.openedFolders.push(args.folder as string);
        return null;
      case 'log':
        this.logs.push({ level: args.level as number, message: args.message as string });
        return null;
      case 'window:minimize':
        this.window.minimized += 1;
        return null;
      case 'window:toggle_maximize':
        this.window.maximized = !this.window.maximized;
        return null;
      case 'window:is_maximized':
        return this.window.maximized;
      case 'window:is_fullscreen':
        return this.window.fullscreen;
      case 'window:set_fullscreen':
        this.window.fullscreen = args.fullscreen === true;
        return null;
      case 'window:set_theme':
        this.window.theme = args.theme ?? null;
        return null;
      case 'window:destroy':
        this.window.destroyed = true;
        return null;
      case 'window:set_focus':
      case 'window:start_dragging':
        return null;
      case 'dialog:open':
        return this.dialogAnswers.length > 0 ? this.dialogAnswers.shift()! : null;
      case 'opener:open_url':
        this.openedUrls.push(args.url as string);
        return null;
      default:
        throw new HostFailure(`Command ${cmd} not found`);
    }
  }
}

/**
 * Puts a fake host behind the page's transport: it becomes the WebKit message
 * handler the transport posts to. Install it before the app bundle runs to have the
 * transport attach window events and drag regions as in the app.
 */
export function installFakeHost(win: Window = window, options: FakeHostOptions = {}): FakeHost {
  const host = new FakeHost(win, options);
  const w = win as unknown as { webkit?: { messageHandlers?: Record<string, unknown> } };
  w.webkit = w.webkit ?? {};
  w.webkit.messageHandlers = {
    ...(w.webkit.messageHandlers ?? {}),
    // The transport's MESSAGE_HANDLER name (kept literal: see the header).
    tevra: { postMessage: (message: HostMessage) => host.receive(copy(message)) },
  };
  return host;
}
