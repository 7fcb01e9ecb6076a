// The keys the widget drops or sends otherwise than xterm, and the bytes xterm sends for
// them: Ctrl with a key that types a character (the widget drops Ctrl+/, readline's undo,
// Ctrl+` and Ctrl with Shift), the Menu key, and the keypad's Enter and operators in
// application keypad mode. Full-screen programs and shells are written against xterm's
// bytes, so these follow it; every other key stays the widget's.
const ESC = '\x1b';

export interface KeyLike {
  readonly code: string;
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
  readonly metaKey: boolean;
}

export interface KeyModes {
  /** The program asked for the application keypad (DECKPAM). */
  readonly applicationKeypad: boolean;
}

// xterm's Ctrl on the digit row: the VT220's control characters.
const CTRL_DIGITS: Readonly<Record<string, string>> = {
  '2': '\x00',
  '3': '\x1b',
  '4': '\x1c',
  '5': '\x1d',
  '6': '\x1e',
  '7': '\x1f',
  '8': '\x7f',
};

// What Ctrl turns a typed character into: the control character of @ to _ and of ` to ~
// (the low five bits), DEL for ?, US for /, the digit row's own table; any other
// character stays itself (Ctrl+; sends ;).
function controlOf(char: string): string {
  if (char === '?') return '\x7f';
  if (char === '/') return '\x1f';
  if (char === ' ') return '\x00';
  const digit = CTRL_DIGITS[char];
  if (digit !== undefined) return digit;
  const code = char.charCodeAt(0);
  return code >= 0x40 && code <= 0x7e ? String.fromCharCode(code & 0x1f) : char;
}

// The keypad in application mode: SS3 and a letter for each key.
const APPLICATION_KEYPAD: Readonly<Record<string, string>> = {
  NumpadEnter: `${ESC}OM`,
  NumpadAdd: `${ESC}Ok`,
  NumpadSubtract: `${ESC}Om`,
  NumpadMultiply: `${ESC}Oj`,
  NumpadDivide: `${ESC}Oo`,
};

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
function modifierParameter(event: KeyLike): number {
  return 1 + (event.shiftKey ? 1 : 0) + (event.altKey ? 2 : 0) + (event.ctrlKey ? 4 : 0);
}

/** The bytes xterm sends for a key down the widget gets wrong, or null: the widget's own bytes are xterm's. */
export function xtermKeyBytes(event: KeyLike, modes: KeyModes): string | null {
  if (event.metaKey) return null;
  if (event.code === 'ContextMenu') {
    const modifiers = modifierParameter(event);
    return modifiers === 1 ? `${ESC}[29~` : `${ESC}[29;${modifiers}~`;
  }
  const plain = !event.ctrlKey && !event.altKey && !event.shiftKey;
  if (plain && modes.applicationKeypad) return APPLICATION_KEYPAD[event.code] ?? null;
  // A character outside ASCII (another layout's letter) is left to the widget, which goes
  // by the key's position, and so is the keypad.
  if (!event.ctrlKey || event.key.length !== 1 || event.code.startsWith('Numpad')) return null;
  const code = event.key.charCodeAt(0);
  if (code < 0x20 || code > 0x7e) return null;
  return (event.altKey ? ESC : '') + controlOf(event.key);
}
