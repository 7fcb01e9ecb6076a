// What a program tells its terminal through operating system commands, read from the
// text the widget hands over after `ESC ] <number> ;`: notifications (9 and 777), the
// shell's prompt and command marks (133) and its current folder (7). Each reader is a
// pure function that answers null for a sequence it does not take: malformed, of an
// unknown kind, or longer than OSC_TEXT_LIMIT.

/** Longest sequence text read, in UTF-16 units: a longer one is ignored whole. */
export const OSC_TEXT_LIMIT = 4096;

/** A program asks for a desktop notification; title null where it gave none. */
export interface NotifyRequest {
  title: string | null;
  body: string;
}

/** A shell's mark: a prompt starts, a command line starts, its output starts, a command ends. */
export type ShellMark =
  | { kind: 'prompt' }
  | { kind: 'command' }
  | { kind: 'output' }
  /** status null where the shell gave none (or not a number). */
  | { kind: 'end'; status: number | null };

// Control characters other than tab would reach a notification or a file name as they are.
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u0008\u000a-\u001f\u007f-\u009f]/;

const readable = (text: string) => text.length <= OSC_TEXT_LIMIT && !CONTROL.test(text);

/**
 * OSC 9 `text`: a notification with a body only. The forms that start with a number and a
 * semicolon (`9;4;…` progress and the other numbered sub-commands some terminals give
 * OSC 9) are not notifications.
 */
export function readNotify9(data: string): NotifyRequest | null {
  if (!readable(data) || /^\d+;/.test(data) || data.trim() === '') return null;
  return { title: null, body: data };
}

/** OSC 777 `notify;title;body`: the body keeps any further semicolons. */
export function readNotify777(data: string): NotifyRequest | null {
  if (!readable(data)) return null;
  const [command, title, ...body] = data.split(';');
  if (command !== 'notify' || title === undefined) return null;
  const text = body.join(';');
  if (title.trim() === '' && text.trim() === '') return null;
  return { title: title === '' ? null : title, body: text };
}

const MARK_KINDS: Readonly<Record<string, ShellMark['kind']>> = { A: 'prompt', B: 'command', C: 'output', D: 'end' };

/** OSC 133 `A`, `B`, `C`, `D[;status]`, each with optional `;key=value` options after it. */
export function readShellMark(data: string): ShellMark | null {
  if (!readable(data)) return null;
  const [letter, ...rest] = data.split(';');
  const kind = Object.hasOwn(MARK_KINDS, letter!) ? MARK_KINDS[letter!] : undefined;
  if (kind === undefined) return null;
  if (kind !== 'end') return { kind };
  const status = rest[0] !== undefined && /^-?\d{1,10}$/.test(rest[0]) ? Number(rest[0]) : null;
  return { kind, status };
}

/** Decodes %XX escapes as UTF-8; null for a broken escape or bytes that are no UTF-8. */
function percentDecoded(text: string): string | null {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}

/**
 * OSC 7 `file://host/path`: the folder, percent-decoded, when the host is empty,
 * "localhost" or one of this machine's names (a shell on another machine names its own).
 */
export function readFolder(data: string, localNames: readonly string[]): string | null {
  if (!readable(data)) return null;
  const match = /^file:\/\/([^/]*)(\/[^?#]*)$/i.exec(data);
  if (!match) return null;
  const host = match[1]!.toLowerCase();
  const local = host === '' || host === 'localhost' || localNames.some((name) => name.toLowerCase() === host);
  if (!local) return null;
  const path = percentDecoded(match[2]!);
  if (path === null || path.includes('\0') || CONTROL.test(path)) return null;
  return path;
}
