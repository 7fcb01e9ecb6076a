// A stand-in for the host process, for tests: it answers the page's transport at the
// wire level (the WebKit message handler in, window.__tevra.deliver out), so the real
// transport, wrappers and stores run on top of it. Its commands follow the host's
// command table: argument reading, results, the settings and profile-list rules, the
// theme file rules and the host's error texts. tests/contract/host_commands.json holds
// it to the real host (run here by tests/unit/bridge/hostContract.test.ts and against
// the executable by the host integration tests).
// Tests install it before the page's bridge (which then sees a host and attaches as in
// the app).
import type { HostMessage, Json } from '../../src/bridge/wire';
import type { PageTab, Profile, SavedSession, SessionScrollback, SettingsDocument, ThemeDocument } from '../../src/bridge/types';

export interface FakeHostOptions {
  /** The settings file's document; absent: a first start, which offers the detected shells. */
  settings?: SettingsDocument;
  warning?: string | null;
  /** With a warning, what settings_load says a save does about the file (a backup unless told). */
  onSave?: 'backup' | 'refuse';
  startDir?: string | null;
  /** What app_start_tab answers: the launch's command and title (none by default). */
  startTab?: { command: string[] | null; title: string | null };
  /** Theme files in the configuration folder (each with a valid id). */
  themes?: ThemeDocument[];
  /** Other theme files by path, for themes_read_file. */
  files?: Record<string, Json>;
  /** The configuration folder: its themes/<id>.json files are the saved themes. */
  configDir?: string;
  /** The log folder that app_info names. */
  logDir?: string;
  /** Commands that commands_exist reports as missing. */
  missingCommands?: string[];
  /** Profiles that shell detection finds. */
  detected?: Profile[];
  /** Send every pty_write back as output of that session. */
  echo?: boolean;
  /** What session_load answers: the last window's saved session (none by default). */
  savedSession?: SavedSession;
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
  /** The command run in place of the profile's program; null: the profile's own. */
  command: string[] | null;
  cols: number;
  rows: number;
  channel: number;
  written: string[];
  /** The data of each pty_write_bytes, one character for each byte. */
  writtenBytes: string[];
  /** What pty_has_running_process answers. */
  runningProgram: boolean;
  seq: number;
  /** Everything the session has sent: pty_attach replays it. */
  replay: string;
}

/** A call held back by hold(); release() answers it as the host would. */
export interface HeldCall extends HostCall {
  release(): void;
}

/** Thrown by a command implementation: the call fails with this text. */
export class HostFailure extends Error {}

type Impl = (args: Record<string, Json>, call: HostCall) => Json | Promise<Json>;

function copy<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}

function isObject(value: unknown): value is Record<string, Json> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// ---- argument reading, as the host's argument reader words it -------------------------

/** The host's description of a value in its error texts. */
function describe(value: Json | undefined): string {
  if (value === null || value === undefined) return 'null';
  if (typeof value === 'boolean') return `boolean \`${value}\``;
  if (typeof value === 'number') return Number.isInteger(value) ? `integer \`${value}\`` : `floating point \`${value}\``;
  if (typeof value === 'string') return `string ${JSON.stringify(value)}`;
  return Array.isArray(value) ? 'sequence' : 'map';
}

type ArgKind = 'text' | 'bytes' | 'textOrNull' | 'u16' | 'channel' | 'value' | 'any' | 'texts' | 'textsOrNull' | 'folder' | 'selection' | 'flag';

// Each command's arguments in the order the host reads them; the first problem wins.
const ARGUMENTS: Record<string, Array<[string, ArgKind]>> = {
  pty_spawn: [
    ['profileId', 'text'],
    ['cwd', 'textOrNull'],
    ['cols', 'u16'],
    ['rows', 'u16'],
    ['onEvent', 'channel'],
    ['command', 'textsOrNull'],
  ],
  pty_write: [['sessionId', 'text'], ['data', 'text']],
  pty_write_bytes: [['sessionId', 'text'], ['data', 'bytes']],
  pty_resize: [['sessionId', 'text'], ['cols', 'u16'], ['rows', 'u16']],
  pty_kill: [['sessionId', 'text']],
  pty_has_running_process: [['sessionId', 'text']],
  pty_cwd: [['sessionId', 'text']],
  pty_record: [['tabs', 'value'], ['activeSessionId', 'textOrNull']],
  pty_list: [],
  session_load: [],
  session_save: [['scrollbacks', 'value']],
  pty_attach: [['sessionId', 'text'], ['cols', 'u16'], ['rows', 'u16'], ['onEvent', 'channel']],
  shells_redetect: [],
  settings_load: [],
  settings_save: [['settings', 'value']],
  themes_list: [],
  themes_read_file: [['path', 'text']],
  themes_save: [['theme', 'any']],
  themes_delete: [['id', 'text']],
  commands_exist: [['commands', 'texts']],
  app_start_dir: [],
  app_start_tab: [],
  app_info: [],
  open_app_folder: [['folder', 'folder']],
  // The window's own commands, as its command table reads them.
  'clipboard:read_text': [['selection', 'selection']],
  'clipboard:write_text': [['selection', 'selection'], ['text', 'text']],
  'window:set_title': [['title', 'text']],
  'window:set_urgent': [['urgent', 'flag']],
  'window:notify': [['tab', 'text'], ['title', 'text'], ['body', 'text']],
};

/** The rejection text of one argument, or null when the host takes it. */
function argumentProblem(kind: ArgKind, value: Json): string | null {
  if (kind === 'textOrNull') {
    return value === null || typeof value === 'string' ? null : `invalid type: ${describe(value)}, expected a string or null`;
  }
  if (kind === 'any') return null;
  if (kind === 'textsOrNull') return value === null ? null : argumentProblem('texts', value);
  if (value === null) return 'invalid type: null, expected a value';
  switch (kind) {
    case 'text':
      return typeof value === 'string' ? null : `invalid type: ${describe(value)}, expected a string`;
    case 'bytes': {
      if (typeof value !== 'string') return `invalid type: ${describe(value)}, expected a string`;
      const wide = [...value].find((char) => char.codePointAt(0)! > 0xff);
      if (wide === undefined) return null;
      const code = wide.codePointAt(0)!.toString(16).toUpperCase().padStart(4, '0');
      return `invalid value: character U+${code}, expected bytes (characters U+0000 to U+00FF)`;
    }
    case 'u16':
      if (typeof value !== 'number' || !Number.isInteger(value)) return `invalid type: ${describe(value)}, expected u16`;
      return value >= 0 && value <= 65535 ? null : `invalid value: ${describe(value)}, expected u16`;
    case 'channel':
      return typeof value === 'number' && Number.isInteger(value) && value >= 0
        ? null
        : `invalid type: ${describe(value)}, expected a channel`;
    case 'texts': {
      if (!Array.isArray(value)) return `invalid type: ${describe(value)}, expected a sequence`;
      const bad = value.find((item) => typeof item !== 'string');
      return bad === undefined ? null : `invalid type: ${describe(bad)}, expected a string`;
    }
    case 'folder':
      if (typeof value !== 'string') return `invalid type: ${describe(value)}, expected a string`;
      return value === 'config' || value === 'logs' ? null : `unknown variant \`${value}\`, expected \`config\` or \`logs\``;
    case 'selection':
      if (typeof value !== 'string') return `invalid type: ${describe(value)}, expected a string`;
      return value === 'clipboard' || value === 'primary'
        ? null
        : `unknown variant \`${value}\`, expected \`clipboard\` or \`primary\``;
    case 'flag':
      return typeof value === 'boolean' ? null : `invalid type: ${describe(value)}, expected a boolean`;
    case 'value':
      return null;
  }
}

function readArguments(cmd: string, args: Json): void {
  const spec = ARGUMENTS[cmd];
  if (!spec) return;
  if (args === null) args = {};
  if (!isObject(args)) throw new HostFailure(`invalid args for command \`${cmd}\`: expected an object`);
  for (const [key, kind] of spec) {
    if (!(key in args)) {
      if (kind === 'textOrNull' || kind === 'textsOrNull') continue;
      throw new HostFailure(`command ${cmd} missing required key ${key}`);
    }
    const problem = argumentProblem(kind, args[key]);
    if (problem) throw new HostFailure(`invalid args \`${key}\` for command \`${cmd}\`: ${problem}`);
  }
}

// ---- the settings document, as the host reads, repairs and stores it -------------------

function invalidType(value: Json, expected: string): HostFailure {
  return new HostFailure(`configuração inválida: invalid type: ${describe(value)}, expected ${expected}`);
}

const PROFILE_TEXTS = ['id', 'name', 'icon', 'command'] as const;

/** A profile record: its known members checked and defaulted, unknown ones dropped. */
function readProfile(value: Json): Profile {
  if (!isObject(value)) throw invalidType(value, 'struct Profile');
  for (const key of PROFILE_TEXTS) {
    if (key in value && typeof value[key] !== 'string') throw invalidType(value[key], 'a string');
  }
  const args = value.args ?? [];
  if (!Array.isArray(args)) throw invalidType(args, 'a sequence');
  const badArg = args.find((a) => typeof a !== 'string');
  if (badArg !== undefined) throw invalidType(badArg, 'a string');
  const cwd = value.cwd ?? null;
  if (cwd !== null && typeof cwd !== 'string') throw invalidType(cwd, 'a string');
  const env = value.env ?? {};
  if (!isObject(env)) throw invalidType(env, 'a map');
  const badEnv = Object.values(env).find((v) => typeof v !== 'string');
  if (badEnv !== undefined) throw invalidType(badEnv, 'a string');
  const hidden = value.hidden ?? false;
  if (typeof hidden !== 'boolean') throw invalidType(hidden, 'a boolean');
  const source = value.source ?? 'custom';
  if (typeof source !== 'string') throw invalidType(source, '`detected` or `custom`');
  if (source !== 'detected' && source !== 'custom') {
    throw new HostFailure(`configuração inválida: unknown variant \`${source}\`, expected \`detected\` or \`custom\``);
  }
  for (const key of ['id', 'name', 'command']) {
    if (!(key in value)) throw new HostFailure(`configuração inválida: missing field \`${key}\``);
  }
  const sortedEnv = Object.fromEntries(Object.entries(env as Record<string, string>).sort(([a], [b]) => (a < b ? -1 : 1)));
  return {
    id: value.id as string,
    name: value.name as string,
    icon: (value.icon as string | undefined) ?? 'terminal',
    command: value.command as string,
    args: args as string[],
    ...(cwd !== null ? { cwd } : {}),
    env: sortedEnv,
    hidden,
    source,
  };
}

/** Blank ids become "perfil", repeated ids get -2, -3…, the default is a visible profile. */
function applyProfileListRules(profiles: Profile[], defaultProfile: string): string {
  const taken = new Set<string>();
  for (const p of profiles) {
    if (p.id.trim() === '') p.id = 'perfil';
    if (taken.has(p.id)) {
      let n = 2;
      while (taken.has(`${p.id}-${n}`)) n += 1;
      p.id = `${p.id}-${n}`;
    }
    taken.add(p.id);
  }
  if (profiles.some((p) => p.id === defaultProfile && !p.hidden)) return defaultProfile;
  return profiles.find((p) => !p.hidden)?.id ?? defaultProfile;
}

/** Reads a document strictly and normalizes it, as settings_save and the file load do. */
function normalizeSettings(document: Json): SettingsDocument {
  if (!isObject(document)) throw invalidType(document, 'struct Settings');
  let version = document.version ?? 1;
  if (typeof version !== 'number' || !Number.isInteger(version)) throw invalidType(version, 'u32');
  if (version < 0 || version > 0xffffffff) {
    throw new HostFailure(`configuração inválida: invalid value: ${describe(version)}, expected u32`);
  }
  if (version === 0) version = 1;
  const general = document.general ?? {};
  if (!isObject(general)) throw invalidType(general, 'struct GeneralSettings');
  const defaultProfile = general.defaultProfile ?? 'powershell';
  if (typeof defaultProfile !== 'string') throw invalidType(defaultProfile, 'a string');
  const confirmCloseRunning = general.confirmCloseRunning ?? true;
  if (typeof confirmCloseRunning !== 'boolean') throw invalidType(confirmCloseRunning, 'a boolean');
  const list = document.profiles ?? [];
  if (!Array.isArray(list)) throw invalidType(list, 'a sequence');
  const profiles = list.map(readProfile);
  return {
    ...copy(document),
    version,
    general: { ...copy(general), defaultProfile: applyProfileListRules(profiles, defaultProfile), confirmCloseRunning },
    profiles,
  } as SettingsDocument;
}

/** Detection adds new shells and owns only what a detected profile runs. */
function mergeDetected(profiles: Profile[], detected: Profile[]): void {
  for (const d of detected) {
    const known = profiles.find((p) => p.id === d.id);
    if (!known) profiles.push(copy(d));
    else if (known.source === 'detected') {
      known.command = d.command;
      known.args = [...d.args];
    }
  }
}

// ---- theme files --------------------------------------------------------------------------

const THEME_ID = /^[a-z0-9-]{1,64}$/;
// A session's input may hold this many bytes waiting for its program. The fake's programs
// read at once, so only a single write larger than this is refused.
const INPUT_LIMIT = 1 << 20;

function inputFull(): HostFailure {
  return new HostFailure(`entrada do terminal cheia: mais de ${INPUT_LIMIT} bytes aguardariam a leitura do programa`);
}

function themeId(theme: Json): string | null {
  return isObject(theme) && typeof theme.id === 'string' && THEME_ID.test(theme.id) ? theme.id : null;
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
  readonly window = {
    maximized: false,
    fullscreen: false,
    hardwareAcceleration: true,
    minimized: 0,
    theme: null as Json,
    destroyed: false,
    title: 'Tevra Terminal',
    urgent: false,
  };
  /** The desktop notifications the page sent, in order. */
  readonly notifications: Array<{ tab: string; title: string; body: string }> = [];
  /** The desktop's text selections, as other programs would have set them. */
  readonly selections = { clipboard: '', primary: '' };

  settings: SettingsDocument;
  warning: string | null;
  onSave: 'backup' | 'refuse';
  startDir: string | null;
  startTab: { command: string[] | null; title: string | null };
  themes: ThemeDocument[];
  files: Record<string, Json>;
  missingCommands: Set<string>;
  detected: Profile[];
  configDir: string;
  logDir: string;
  echo: boolean;

  private readonly overrides = new Map<string, Impl>();
  /** The page's tabs as the host keeps them; `named` when the page's record named it. */
  private pageTabs: Array<PageTab & { named: boolean }> = [];
  private activeSessionId: string | null = null;
  savedSession: SavedSession;
  /** The scroll-backs each session_save handed over, newest last. */
  sessionSaves: SessionScrollback[][] = [];
  private readonly held = new Map<string, HeldCall[]>();
  // Each returns true once it is satisfied and can be dropped.
  private waiters: Array<() => boolean> = [];

  constructor(private readonly win: Window, options: FakeHostOptions = {}) {
    this.detected = copy(options.detected) ?? [];
    this.settings = normalizeSettings(copy(options.settings ?? {}) as Json);
    // No settings file yet: the first start offers the installed shells.
    if (options.settings === undefined) this.settings = this.withDetected(this.settings);
    this.warning = options.warning ?? null;
    this.onSave = options.onSave ?? 'backup';
    this.startDir = options.startDir ?? null;
    this.startTab = copy(options.startTab) ?? { command: null, title: null };
    this.savedSession = copy(options.savedSession) ?? { tabs: [], activeIndex: 0, warning: null };
    this.themes = copy(options.themes) ?? [];
    this.files = copy(options.files) ?? {};
    this.configDir = options.configDir ?? '/home/tester/.config/TevraTerminal';
    this.logDir = options.logDir ?? '/home/tester/.local/state/TevraTerminal/logs';
    this.missingCommands = new Set(options.missingCommands ?? []);
    this.echo = options.echo ?? false;
  }

  private withDetected(document: SettingsDocument): SettingsDocument {
    const profiles = copy(document.profiles ?? []);
    mergeDetected(profiles, this.detected);
    return normalizeSettings({ ...document, profiles } as unknown as Json);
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
    s.replay += data;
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
    readArguments(call.cmd, call.args);
    const override = this.overrides.get(call.cmd);
    if (override) return override(call.args, call);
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
        const command = (args.command as string[] | null | undefined) ?? null;
        // A command is looked up as the profile's program would be.
        if (command !== null && command.length > 0 && this.missingCommands.has(command[0])) {
          throw new HostFailure(`executável não encontrado: ${command[0]}`);
        }
        const s: FakeSession = {
          id: sessionId(),
          profileId,
          cwd: (args.cwd as string | null | undefined) ?? null,
          command: command !== null && command.length > 0 ? command : null,
          cols: args.cols as number,
          rows: args.rows as number,
          channel: args.onEvent as number,
          written: [],
          writtenBytes: [],
          runningProgram: false,
          seq: 0,
          replay: '',
        };
        this.sessions.set(s.id, s);
        this.pageTabs.push({ sessionId: s.id, profileId, cwd: s.cwd, title: null, titleLocked: false, command: s.command, named: false });
        return s.id;
      }
      case 'pty_record': {
        if (!Array.isArray(args.tabs)) {
          throw new HostFailure(`invalid args \`tabs\` for command \`pty_record\`: invalid type: ${describe(args.tabs)}, expected a sequence`);
        }
        const told = (args.tabs as unknown as PageTab[]).filter(
          (tab, index, all) => all.findIndex((t) => t.sessionId === tab.sessionId) === index,
        );
        const named = new Set(told.map((tab) => tab.sessionId));
        this.pageTabs = [
          ...told.map((tab) => ({ ...copy(tab), command: tab.command?.length ? copy(tab.command) : null, named: true })),
          ...this.pageTabs.filter((tab) => !tab.named && !named.has(tab.sessionId)),
        ];
        this.activeSessionId = (args.activeSessionId as string | null | undefined) ?? null;
        return null;
      }
      case 'pty_list': {
        this.pageTabs = this.pageTabs.filter((tab) => this.sessions.has(tab.sessionId));
        const tabs = this.pageTabs.map(({ named: _named, ...tab }) => tab);
        const active = tabs.some((tab) => tab.sessionId === this.activeSessionId) ? this.activeSessionId : null;
        return copy({ tabs, activeSessionId: active }) as unknown as Json;
      }
      case 'session_load':
        return copy(this.savedSession) as unknown as Json;
      case 'session_save': {
        const fail = (why: string) => new HostFailure(`invalid args \`scrollbacks\` for command \`session_save\`: ${why}`);
        if (!Array.isArray(args.scrollbacks)) throw fail(`invalid type: ${describe(args.scrollbacks)}, expected a sequence`);
        for (const entry of args.scrollbacks as Array<Record<string, Json>>) {
          for (const key of ['sessionId', 'scrollback']) {
            if (typeof entry?.[key] !== 'string') throw fail(entry?.[key] === undefined ? `command session_save missing required key ${key}` : `invalid type: ${describe(entry[key])}, expected a string`);
          }
          const cwd = entry.cwd;
          if (cwd !== undefined && cwd !== null && typeof cwd !== 'string') {
            throw fail(`invalid args \`cwd\` for command \`session_save\`: invalid type: ${describe(cwd)}, expected a string or null`);
          }
        }
        this.sessionSaves.push(copy(args.scrollbacks) as unknown as SessionScrollback[]);
        return null;
      }
      case 'pty_attach': {
        const s = this.requireSession(args.sessionId as string);
        s.channel = args.onEvent as number;
        s.seq = 0;
        s.cols = args.cols as number;
        s.rows = args.rows as number;
        // The replay goes out before the answer, as the host's does.
        if (s.replay !== '') this.deliver([['c', s.channel, ++s.seq, { type: 'data', data: s.replay }]]);
        return null;
      }
      case 'pty_write': {
        const s = this.requireSession(args.sessionId as string);
        if (new TextEncoder().encode(args.data as string).length > INPUT_LIMIT) {
          throw inputFull();
        }
        s.written.push(args.data as string);
        if (this.echo) queueMicrotask(() => this.sessions.has(s.id) && this.output(s.id, args.data as string));
        return null;
      }
      case 'pty_write_bytes': {
        const s = this.requireSession(args.sessionId as string);
        // One byte for each character.
        if ((args.data as string).length > INPUT_LIMIT) {
          throw inputFull();
        }
        s.writtenBytes.push(args.data as string);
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
      case 'pty_cwd':
        return this.requireSession(args.sessionId as string).cwd;
      case 'settings_load':
        return copy({ settings: this.settings, warning: this.warning, onSave: this.warning === null ? null : this.onSave }) as unknown as Json;
      case 'settings_save':
        this.settings = normalizeSettings(args.settings);
        this.warning = null;
        return copy(this.settings) as unknown as Json;
      case 'shells_redetect':
        this.settings = this.withDetected(this.settings);
        this.warning = null;
        return copy(this.settings) as unknown as Json;
      case 'themes_list': {
        // The host lists the theme files in byte order of file name.
        const named = this.themes.map((theme) => [`${themeId(theme)}.json`, theme] as const);
        return copy(named.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)).map(([, theme]) => theme));
      }
      case 'themes_read_file': {
        const path = args.path as string;
        const folder = `${this.configDir}/themes/`;
        const saved = path.startsWith(folder) ? this.themes.find((t) => `${folder}${themeId(t)}.json` === path) : undefined;
        if (saved !== undefined) return copy(saved);
        if (!(path in this.files)) throw new HostFailure('No such file or directory (os error 2)');
        return copy(this.files[path]);
      }
      case 'themes_save': {
        const id = themeId(args.theme);
        if (id === null) throw new HostFailure('configuração inválida: tema sem id válido (use a-z, 0-9 e -)');
        this.themes = [...this.themes.filter((t) => themeId(t) !== id), copy(args.theme)];
        return null;
      }
      case 'themes_delete':
        if (!THEME_ID.test(args.id as string)) throw new HostFailure('configuração inválida: id de tema inválido');
        this.themes = this.themes.filter((t) => themeId(t) !== args.id);
        return null;
      case 'commands_exist':
        return (args.commands as string[]).map((c) => !this.missingCommands.has(c));
      case 'app_start_dir':
        return this.startDir;
      case 'app_start_tab':
        return copy(this.startTab);
      case 'app_info':
        return { version: '1.0.0', configFolder: this.configDir, logFolder: this.logDir, webView: 'WebKitGTK 2' };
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
      case 'window:hardware_acceleration':
        return this.window.hardwareAcceleration;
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
      case 'window:set_title':
        this.window.title = args.title as string;
        return null;
      case 'window:set_urgent':
        this.window.urgent = args.urgent === true;
        return null;
      case 'window:notify':
        this.notifications.push({ tab: args.tab as string, title: args.title as string, body: args.body as string });
        return null;
      case 'window:set_focus':
      case 'window:start_dragging':
        return null;
      case 'dialog:open':
        return this.dialogAnswers.length > 0 ? this.dialogAnswers.shift()! : null;
      case 'opener:open_url':
        this.openedUrls.push(args.url as string);
        return null;
      case 'clipboard:read_text':
        return this.selections[args.selection as 'clipboard' | 'primary'];
      case 'clipboard:write_text':
        this.selections[args.selection as 'clipboard' | 'primary'] = args.text as string;
        return null;
      default:
        throw new HostFailure(`Command ${cmd} not found`);
    }
  }
}

/**
 * Puts a fake host behind the page's transport: it becomes the WebKit message
 * handler the transport posts to. Install it before the bridge (installBridge) to
 * have the window events and drag regions attached as in the app.
 */
export function installFakeHost(win: Window = window, options: FakeHostOptions = {}): FakeHost {
  const host = new FakeHost(win, options);
  const w = win as unknown as { webkit?: { messageHandlers?: Record<string, unknown> } };
  w.webkit = w.webkit ?? {};
  w.webkit.messageHandlers = {
    ...(w.webkit.messageHandlers ?? {}),
    // The wire's MESSAGE_HANDLER name, kept literal: the fake imports only types.
    tevra: { postMessage: (message: HostMessage) => host.receive(copy(message)) },
  };
  return host;
}
