// One wrapper per host command, with the command's exact argument keys, plus the
// "open-tab" event and the log call. Each passes the host's result through unchanged;
// a failure rejects with the host's text as the error message (HostCallError). No
// wrapper retries or translates.
import type {
  AppFolder,
  AppInfo,
  OpenTabPayload,
  PageTab,
  PageTabs,
  SessionMessage,
  SettingsDocument,
  SettingsLoadResult,
  TabLaunch,
  ThemeDocument,
} from './types';
import type { ChannelHandler, LogLevel, Transport, Unlisten } from './wire';

/** Gets a session's messages once each, in order; a returned promise holds later ones (output pacing). */
export type SessionHandler = ChannelHandler<SessionMessage>;

export function createHostApi(transport: Transport) {
  const invoke = <T = void>(cmd: string, args: Record<string, unknown> = {}) => transport.invoke<T>(cmd, args);
  // A call that gives a session's messages to a new channel: a session that failed to
  // start or be attached sends nothing, so the channel is let go.
  const withChannel = async <T>(onMessage: SessionHandler, call: (onEvent: unknown) => Promise<T>): Promise<T> => {
    const onEvent = transport.createChannel<SessionMessage>(onMessage);
    try {
      return await call(onEvent);
    } catch (error) {
      onEvent.close();
      throw error;
    }
  };
  return {
    session: {
      /**
       * Starts a shell, or `command` in place of the profile's program; onMessage gets its
       * output and exit messages, in order.
       */
      async spawn(
        profileId: string,
        cols: number,
        rows: number,
        onMessage: SessionHandler,
        cwd?: string | null,
        command?: readonly string[] | null,
      ): Promise<string> {
        return withChannel(onMessage, (onEvent) =>
          invoke<string>('pty_spawn', {
            profileId,
            cwd: cwd ?? null,
            cols,
            rows,
            onEvent,
            ...(command ? { command: [...command] } : {}),
          }),
        );
      },
      /** Takes over a running session: onMessage gets its recent output, then the rest. */
      attach: (sessionId: string, cols: number, rows: number, onMessage: SessionHandler): Promise<string> =>
        withChannel(onMessage, (onEvent) =>
          invoke('pty_attach', { sessionId, cols, rows, onEvent }).then(() => sessionId),
        ),
      /** The page's tabs, kept by the host for a page loaded again after its process died. */
      record: (tabs: PageTab[], activeSessionId: string | null) => invoke('pty_record', { tabs, activeSessionId }),
      /** The kept tabs whose sessions still run. */
      list: () => invoke<PageTabs>('pty_list'),
      write: (sessionId: string, data: string) => invoke('pty_write', { sessionId, data }),
      /** Bytes as they are: each code unit of data (0 to 255) is one byte, so no byte is re-encoded as UTF-8. */
      writeBytes: (sessionId: string, data: string) => invoke('pty_write_bytes', { sessionId, data }),
      resize: (sessionId: string, cols: number, rows: number) => invoke('pty_resize', { sessionId, cols, rows }),
      kill: (sessionId: string) => invoke('pty_kill', { sessionId }),
      hasRunningProcess: (sessionId: string) => invoke<boolean>('pty_has_running_process', { sessionId }),
      /** The folder the session's shell is in, where the system tells it; null otherwise. */
      cwd: (sessionId: string) => invoke<string | null>('pty_cwd', { sessionId }),
    },
    settings: {
      load: () => invoke<SettingsLoadResult>('settings_load'),
      save: (document: SettingsDocument) => invoke<SettingsDocument>('settings_save', { settings: document }),
      redetect: () => invoke<SettingsDocument>('shells_redetect'),
    },
    commands: {
      commandsExist: (list: string[]) => invoke<boolean[]>('commands_exist', { commands: list }),
    },
    themes: {
      list: () => invoke<ThemeDocument[]>('themes_list'),
      readFile: (path: string) => invoke<ThemeDocument>('themes_read_file', { path }),
      save: (theme: ThemeDocument) => invoke('themes_save', { theme }),
      delete: (id: string) => invoke('themes_delete', { id }),
    },
    app: {
      startDir: () => invoke<string | null>('app_start_dir'),
      /** The command and title the launch gave its first tab. */
      startTab: () => invoke<TabLaunch>('app_start_tab'),
      info: () => invoke<AppInfo>('app_info'),
      openFolder: (folder: AppFolder) => invoke('open_app_folder', { folder }),
    },
    events: {
      /** "open-tab", sent by a second launch; resolves to the operation that stops listening. */
      onOpenTab: (handler: (payload: OpenTabPayload) => void): Promise<Unlisten> =>
        transport.listen<OpenTabPayload>('open-tab', handler),
    },
    /** Writes one record to the host log (1 trace … 5 error). */
    log: (level: LogLevel, message: string) => invoke('log', { level, message }),
  };
}

export type HostApi = ReturnType<typeof createHostApi>;
