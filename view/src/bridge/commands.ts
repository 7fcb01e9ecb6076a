// One wrapper per host command, with the command's exact argument keys. Each passes
// the host's result through unchanged; a failure rejects with the host's text as the
// error message (HostCallError). No wrapper retries or translates.
import { createSessionChannel, type SessionHandler } from './channel';
import { invoke } from './transport';
import type { AppFolder, SettingsDocument, SettingsLoadResult, ThemeDocument } from './types';

export const session = {
  /** Starts a shell; onMessage gets its output and exit messages, in order. */
  async spawn(
    profileId: string,
    cols: number,
    rows: number,
    onMessage: SessionHandler,
    cwd?: string | null,
  ): Promise<string> {
    const onEvent = createSessionChannel(onMessage);
    try {
      return await invoke<string>('pty_spawn', { profileId, cwd: cwd ?? null, cols, rows, onEvent });
    } catch (error) {
      // A session that failed to start sends nothing: let go of the channel.
      onEvent.close();
      throw error;
    }
  },
  write: (sessionId: string, data: string): Promise<void> => invoke('pty_write', { sessionId, data }),
  resize: (sessionId: string, cols: number, rows: number): Promise<void> =>
    invoke('pty_resize', { sessionId, cols, rows }),
  kill: (sessionId: string): Promise<void> => invoke('pty_kill', { sessionId }),
  hasRunningProcess: (sessionId: string): Promise<boolean> => invoke('pty_has_running_process', { sessionId }),
};

export const settings = {
  load: (): Promise<SettingsLoadResult> => invoke('settings_load'),
  save: (document: SettingsDocument): Promise<SettingsDocument> => invoke('settings_save', { settings: document }),
  redetect: (): Promise<SettingsDocument> => invoke('shells_redetect'),
};

export const commands = {
  commandsExist: (list: string[]): Promise<boolean[]> => invoke('commands_exist', { commands: list }),
};

export const themes = {
  list: (): Promise<ThemeDocument[]> => invoke('themes_list'),
  readFile: (path: string): Promise<ThemeDocument> => invoke('themes_read_file', { path }),
  save: (theme: ThemeDocument): Promise<void> => invoke('themes_save', { theme }),
  delete: (id: string): Promise<void> => invoke('themes_delete', { id }),
};

export const app = {
  startDir: (): Promise<string | null> => invoke('app_start_dir'),
  openFolder: (folder: AppFolder): Promise<void> => invoke('open_app_folder', { folder }),
};

/** Every wrapper, grouped as the command table groups them. */
export const host = { session, settings, commands, themes, app };
export type HostApi = typeof host;
