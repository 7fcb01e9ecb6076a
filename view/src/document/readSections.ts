// Lenient readers of the view-owned parts of the settings document: one reader per
// section, used everywhere the view reads the document. Every field that is absent or
// fails its check takes its default on its own; a section that is absent, null, or not
// an object at all reads as all defaults. Members the view does not know are dropped.
import { z } from 'zod';
import type { SettingsDocument } from '../bridge/types';
import { isLanguageCode, type LanguageSetting } from '../i18n/languages';

type Shape<T> = { [K in keyof T]: z.ZodType<T[K]> };

function sectionObject(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

/** Reads each field of a section with its own check, falling back to its default. */
function readFields<T extends object>(value: unknown, shape: Shape<T>, defaults: T): T {
  const section = sectionObject(value);
  const out = {} as T;
  for (const key of Object.keys(shape) as Array<keyof T>) {
    const parsed = shape[key].safeParse(section[key as string]);
    out[key] = parsed.success ? parsed.data : defaults[key];
  }
  return out;
}

const nonEmptyText = z.string().min(1);

// ---- theme --------------------------------------------------------------------------

export interface ThemeSection {
  selected: string | null;
  mode: 'system' | 'dark' | 'light' | null;
  dark: string | null;
  light: string | null;
}

export const DEFAULT_THEME_ID = 'tevra-dark';

export function readTheme(document: SettingsDocument | null | undefined): ThemeSection {
  return readFields<ThemeSection>(
    document?.theme,
    {
      selected: nonEmptyText,
      mode: z.enum(['system', 'dark', 'light']),
      dark: nonEmptyText,
      light: nonEmptyText,
    },
    { selected: null, mode: null, dark: null, light: null },
  );
}

/** The id of the theme in use: `selected`, else the older mode/dark/light form, else the default. */
export function themeIdInUse(document: SettingsDocument | null | undefined): string {
  const theme = readTheme(document);
  if (theme.selected) return theme.selected;
  if (theme.mode === 'light') return theme.light ?? DEFAULT_THEME_ID;
  return theme.dark ?? DEFAULT_THEME_ID;
}

// ---- appearance ---------------------------------------------------------------------

export interface AppearanceSection {
  fontFamily: string;
  fontSize: number;
  lineHeight: number;
  cursorStyle: 'bar' | 'block' | 'underline';
  cursorBlink: boolean;
}

export const DEFAULT_APPEARANCE: AppearanceSection = {
  fontFamily: 'Cascadia Code',
  fontSize: 14,
  lineHeight: 1.2,
  cursorStyle: 'bar',
  cursorBlink: true,
};

export const FONT_SIZE_RANGE = { min: 8, max: 32 } as const;
export const LINE_HEIGHT_RANGE = { min: 1, max: 2 } as const;

export function readAppearance(document: SettingsDocument | null | undefined): AppearanceSection {
  return readFields<AppearanceSection>(
    document?.appearance,
    {
      fontFamily: z
        .string()
        .transform((s) => s.trim())
        .pipe(z.string().min(1)),
      fontSize: z.number().min(FONT_SIZE_RANGE.min).max(FONT_SIZE_RANGE.max),
      lineHeight: z.number().min(LINE_HEIGHT_RANGE.min).max(LINE_HEIGHT_RANGE.max),
      cursorStyle: z.enum(['bar', 'block', 'underline']),
      cursorBlink: z.boolean(),
    },
    DEFAULT_APPEARANCE,
  );
}

// ---- layout -------------------------------------------------------------------------

export type TabPosition = 'top' | 'left' | 'right';
export type ViewMode = 'tabs' | 'grid';
export type GridColumns = 'auto' | 1 | 2 | 3 | 4;

export interface LayoutSection {
  tabPosition: TabPosition;
  viewMode: ViewMode;
  gridColumns: GridColumns;
  sidebarWidth: number;
}

export const DEFAULT_LAYOUT: LayoutSection = {
  tabPosition: 'top',
  viewMode: 'tabs',
  gridColumns: 'auto',
  sidebarWidth: 220,
};

export const SIDEBAR_WIDTH_RANGE = { min: 140, max: 480 } as const;

export function readLayout(document: SettingsDocument | null | undefined): LayoutSection {
  return readLayoutSection(document?.layout);
}

/** The layout reader over the section value itself (the layout accessors cache on it). */
export function readLayoutSection(section: unknown): LayoutSection {
  return readFields<LayoutSection>(
    section,
    {
      tabPosition: z.enum(['top', 'left', 'right']),
      viewMode: z.enum(['tabs', 'grid']),
      gridColumns: z.union([z.literal('auto'), z.literal(1), z.literal(2), z.literal(3), z.literal(4)]),
      sidebarWidth: z.number().min(SIDEBAR_WIDTH_RANGE.min).max(SIDEBAR_WIDTH_RANGE.max),
    },
    DEFAULT_LAYOUT,
  );
}

// ---- terminal -----------------------------------------------------------------------

export interface TerminalSection {
  scrollback: number;
  renderer: 'webgl' | 'dom';
  screenReaderMode: boolean;
}

export const DEFAULT_TERMINAL: TerminalSection = {
  scrollback: 10000,
  renderer: 'webgl',
  screenReaderMode: false,
};

export const SCROLLBACK_RANGE = { min: 1000, max: 100000 } as const;

export function readTerminal(document: SettingsDocument | null | undefined): TerminalSection {
  return readFields<TerminalSection>(
    document?.terminal,
    {
      scrollback: z.number().int().min(SCROLLBACK_RANGE.min).max(SCROLLBACK_RANGE.max),
      renderer: z.enum(['webgl', 'dom']),
      screenReaderMode: z.boolean(),
    },
    DEFAULT_TERMINAL,
  );
}

// ---- language -----------------------------------------------------------------------

export function readLanguage(document: SettingsDocument | null | undefined): LanguageSetting {
  const value = document?.language;
  return isLanguageCode(value) ? value : 'system';
}

// ---- keybindings --------------------------------------------------------------------

export interface KeybindingOverride {
  action: string;
  keys: string | null;
}

const overrideEntry = z.object({ action: z.string(), keys: z.string().nullable() });

/** The override list: malformed entries dropped one by one, other members ignored. */
export function readKeybindings(document: SettingsDocument | null | undefined): KeybindingOverride[] {
  const value = document?.keybindings;
  if (!Array.isArray(value)) return [];
  const out: KeybindingOverride[] = [];
  for (const entry of value) {
    const parsed = overrideEntry.safeParse(entry);
    if (parsed.success) out.push({ action: parsed.data.action, keys: parsed.data.keys });
  }
  return out;
}

// ---- general ------------------------------------------------------------------------

/** What the window opens with: one new tab, or the tabs of the last session. */
export type OnStart = 'newTab' | 'restore';

export interface GeneralSection {
  defaultProfile: string;
  onStart: OnStart;
  confirmCloseRunning: boolean;
  copyOnSelect: boolean;
  rightClickPaste: boolean;
  ctrlCCopiesSelection: boolean;
  confirmMultilinePaste: boolean;
  /** Read by the host at each shell start: the integration scripts for bash, zsh and fish. */
  shellIntegration: boolean;
  /** The folder new tabs start in: the profile's, or the active terminal's. */
  newTabFolder: 'profile' | 'active';
  /** Desktop notifications, from programs and for long commands. */
  notifications: boolean;
  /** A command that ran longer than this many seconds notifies when it ends unseen. */
  notifyAfterSeconds: number;
  /** How many lines of scroll-back each tab keeps in the saved session; 0 keeps none. */
  sessionScrollback: number;
}

/** The range of `general.notifyAfterSeconds`: one second to a day. */
export const NOTIFY_AFTER_SECONDS_RANGE = { min: 1, max: 86_400 } as const;

/** The range of `general.sessionScrollback`: none to a hundred thousand lines. */
export const SESSION_SCROLLBACK_RANGE = { min: 0, max: 100_000 } as const;

/** The profile new tabs use until the settings name one. */
export const BUILTIN_DEFAULT_PROFILE = 'powershell';

export const DEFAULT_GENERAL: GeneralSection = {
  defaultProfile: BUILTIN_DEFAULT_PROFILE,
  onStart: 'newTab',
  confirmCloseRunning: true,
  copyOnSelect: false,
  rightClickPaste: true,
  ctrlCCopiesSelection: true,
  confirmMultilinePaste: true,
  shellIntegration: true,
  newTabFolder: 'profile',
  notifications: true,
  notifyAfterSeconds: 10,
  sessionScrollback: 2000,
};

/** The members of `general` the view uses (the host's own included). */
export function readGeneral(document: SettingsDocument | null | undefined): GeneralSection {
  return readFields<GeneralSection>(
    document?.general,
    {
      defaultProfile: z.string(),
      onStart: z.enum(['newTab', 'restore']),
      confirmCloseRunning: z.boolean(),
      copyOnSelect: z.boolean(),
      rightClickPaste: z.boolean(),
      ctrlCCopiesSelection: z.boolean(),
      confirmMultilinePaste: z.boolean(),
      shellIntegration: z.boolean(),
      newTabFolder: z.enum(['profile', 'active']),
      notifications: z.boolean(),
      notifyAfterSeconds: z.number().int().min(NOTIFY_AFTER_SECONDS_RANGE.min).max(NOTIFY_AFTER_SECONDS_RANGE.max),
      sessionScrollback: z.number().int().min(SESSION_SCROLLBACK_RANGE.min).max(SESSION_SCROLLBACK_RANGE.max),
    },
    DEFAULT_GENERAL,
  );
}
