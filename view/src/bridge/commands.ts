// One wrapper per host command, with the command's exact argument keys, plus the
// "open-tab" event and the log call. Each passes the host's result through unchanged;
// a failure rejects with the host's text as the error message (HostCallError). No
// wrapper retries or translates.
import type {
  AppFolder,
  AppInfo,
  OpenTabPayload,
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
        const onEvent = transport.createChannel<SessionMessage>(onMessage);
        try {
          return await invoke<string>('pty_spawn', {
            profileId,
            cwd: cwd ?? null,
            cols,
            rows,
            onEvent,
            ...(command ? { command: [...command] } : {}),
          });
        } catch (error) {
          // A session that failed to start sends nothing: let go of the channel.
          onEvent.close();
          throw error;
        }
      },
      write: (sessionId: string, data: string) => invoke('pty_write', { sessionId, data }),
      /** Bytes as they are: each code unit of data (0 to 255) is one byte, so no byte is re-encoded as UTF-8. */
      writeBytes: (sessionId: string, data: string) => invoke('pty_write_bytes', { sessionId, data }),
      resize: (sessionId: string, cols: number, rows: number) => invoke('pty_resize', { sessionId, cols, rows }),
      kill: (sessionId: string) => invoke('pty_kill', { sessionId }),
      hasRunningProcess: (sessionId: string) => invoke<boolean>('pty_has_running_process', { sessionId }),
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
