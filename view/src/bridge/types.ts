// Shapes of the values that cross the bridge: the settings document, profiles, session
// messages and the results of the host commands.
import type { Json } from './wire';

export type { Json };

/** One shell the user can open (record rules live in the host). */
export interface Profile {
  id: string;
  name: string;
  icon: string;
  command: string;
  args: string[];
  cwd?: string | null;
  env: Record<string, string>;
  hidden: boolean;
  source: 'detected' | 'custom';
}

/**
 * The settings document shared with the host. The host owns `version`, `profiles`
 * and its own members of `general`; every other member is the view's and is read
 * leniently (see document/readSections.ts), so it is typed as unknown here.
 */
export interface SettingsDocument {
  version?: number;
  general?: { defaultProfile?: string; confirmCloseRunning?: boolean; [member: string]: unknown };
  profiles?: Profile[];
  [member: string]: unknown;
}

/** What saving does about a settings file that could not be used: keep it as settings.json.bak, or refuse (it cannot be read). */
export type SaveAfterWarning = 'backup' | 'refuse';

export interface SettingsLoadResult {
  settings: SettingsDocument;
  warning: string | null;
  /** With a warning, what the next save does about the file; null without one. */
  onSave?: SaveAfterWarning | null;
}

/** A theme document as the host stores it; its meaning is the theme model's. */
export type ThemeDocument = Json;

export type SessionMessage = { type: 'data'; data: string } | { type: 'exit'; code: number | null };

/** One tab of the page as the host keeps it for a page loaded again after its process died. */
export interface PageTab {
  sessionId: string;
  profileId: string;
  cwd: string | null;
  /** None when the page had no time to tell the host. */
  title: string | null;
  titleLocked: boolean;
  /** The program run in place of the profile's, or null: the profile's own. */
  command: string[] | null;
}

/** The tabs whose sessions still run, in order, and the active one's session. */
export interface PageTabs {
  tabs: PageTab[];
  activeSessionId: string | null;
}

/** A tab of the last window's saved session (session_load). */
export interface SavedTab {
  /** Null: the default profile (also for one that is no longer known). */
  profileId: string | null;
  cwd: string | null;
  /** The title the user gave the tab; null when it had none. */
  title: string | null;
  /** The screen and scroll-back as the widget wrote them out. */
  scrollback: string;
}

export interface SavedSession {
  tabs: SavedTab[];
  activeIndex: number;
  /** Why the session file could not be read (it was kept aside); null when it could. */
  warning: string | null;
}

/** A tab's newest scroll-back, handed to the host for the saved session (session_save). */
export interface SessionScrollback {
  sessionId: string;
  scrollback: string;
  /** The folder its shell is in now; null where unknown (the tab's own folder is kept). */
  cwd: string | null;
}

/** What a launch asks its tab to run and be called (app_start_tab; open-tab carries the same). */
export interface TabLaunch {
  /** The program and its arguments, run in place of the default profile's; null or absent: the profile's own. */
  command?: string[] | null;
  /** The tab's title, kept as a name the user gave it; null or absent: the automatic title. */
  title?: string | null;
}

export interface OpenTabPayload extends TabLaunch {
  cwd: string | null;
}

export type AppFolder = 'config' | 'logs';

/** What the host tells about the app: its version, its folders and the web view it embeds ("WebKitGTK 2"). */
export interface AppInfo {
  version: string;
  configFolder: string;
  logFolder: string;
  webView: string;
}
