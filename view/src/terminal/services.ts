// What terminal panes need from the rest of the page (session commands, the
// confirm dialog, translations, the key bindings, the clipboard), wired once at
// start; tests wire their own.
import type { ConfirmRequest } from '../stores/tabsClose';

export type SessionMessage = { type: 'data'; data: string } | { type: 'exit'; code: number | null };

/** Returning a promise holds back the channel's acknowledgement until it settles. */
export type SessionMessageHandler = (message: SessionMessage) => void | Promise<unknown>;

export interface SessionHost {
  spawn(
    profileId: string,
    cols: number,
    rows: number,
    onMessage: SessionMessageHandler,
    cwd: string | null,
  ): Promise<string>;
  write(sessionId: string, data: string): Promise<unknown>;
  resize(sessionId: string, cols: number, rows: number): Promise<unknown>;
  kill(sessionId: string): Promise<unknown>;
  openUrl(url: string): Promise<unknown>;
}

export interface ClipboardAccess {
  readText(): Promise<string>;
  writeText(text: string): Promise<void>;
}

export interface TerminalServices {
  host: SessionHost;
  askConfirm(request: ConfirmRequest): Promise<boolean>;
  t(key: string, values?: Record<string, unknown>): string;
  /** True when the key event is bound to an action, which the terminal must leave alone. */
  isBoundEvent(event: KeyboardEvent): boolean;
  clipboard: ClipboardAccess;
  /** Display form of an action's binding, when it has one (menu hints). */
  shortcutLabel(actionId: string): string | undefined;
  /** Opens the find bar, or focuses it when already open. */
  openSearch(): void;
}

function unwired(): never {
  throw new Error('terminal services are not wired');
}

let services: TerminalServices = {
  host: { spawn: unwired, write: unwired, resize: unwired, kill: unwired, openUrl: unwired },
  askConfirm: unwired,
  t: (key) => key,
  isBoundEvent: () => false,
  shortcutLabel: () => undefined,
  openSearch: () => {},
  clipboard: {
    readText: () => navigator.clipboard.readText(),
    writeText: (text) => navigator.clipboard.writeText(text),
  },
};

export function terminalServices(): TerminalServices {
  return services;
}

export function wireTerminalServices(changes: Partial<TerminalServices>): void {
  services = { ...services, ...changes };
}
