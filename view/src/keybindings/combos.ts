// Combos: the text form of one key combination ("ctrl+shift+t"), taken from the
// physical key so a binding stays on its key under every keyboard layout; its
// normal form, its display form and the modifier rule of the shortcut recorder.
const MODIFIERS = ['ctrl', 'alt', 'shift', 'meta'] as const;

const MODIFIER_CODES = new Set([
  'ControlLeft',
  'ControlRight',
  'AltLeft',
  'AltRight',
  'ShiftLeft',
  'ShiftRight',
  'MetaLeft',
  'MetaRight',
  // The Super key as the Linux webview names it.
  'OSLeft',
  'OSRight',
]);

const KEY_NAMES: Readonly<Record<string, string>> = {
  Equal: '=',
  NumpadAdd: '=',
  Minus: '-',
  NumpadSubtract: '-',
  Comma: ',',
  Period: '.',
  Slash: '/',
  Backquote: '`',
  ArrowUp: 'up',
  ArrowDown: 'down',
  ArrowLeft: 'left',
  ArrowRight: 'right',
};

function keyName(code: string): string {
  const named = KEY_NAMES[code];
  if (named !== undefined) return named;
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1].toLowerCase();
  // The keypad digits are the same keys as the top-row digits.
  const digit = /^(?:Digit|Numpad)(\d)$/.exec(code);
  if (digit) return digit[1];
  return code.toLowerCase();
}

export type ComboEvent = Pick<KeyboardEvent, 'code' | 'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey'>;

/** The event's combo, or null for a modifier key on its own. */
export function comboFromEvent(event: ComboEvent): string | null {
  if (MODIFIER_CODES.has(event.code)) return null;
  const parts: string[] = [];
  if (event.ctrlKey) parts.push('ctrl');
  if (event.altKey) parts.push('alt');
  if (event.shiftKey) parts.push('shift');
  if (event.metaKey) parts.push('meta');
  parts.push(keyName(event.code));
  return parts.join('+');
}

const ALIASES: Readonly<Record<string, string>> = { control: 'ctrl', win: 'meta', super: 'meta', cmd: 'meta' };

const isModifier = (part: string) => (MODIFIERS as readonly string[]).includes(part);

/** The canonical form of a combo written by hand or read from the settings document. */
export function normalizeCombo(text: string): string {
  const parts = text
    .toLowerCase()
    .split('+')
    .map((part) => part.trim())
    .filter((part) => part !== '')
    .map((part) => ALIASES[part] ?? part);
  const modifiers = MODIFIERS.filter((modifier) => parts.includes(modifier));
  return [...modifiers, ...parts.filter((part) => !isModifier(part))].join('+');
}

// The same in every interface language: the space key shows as "Espaço" in each of them.
// The meta key is the Super key on Linux.
const DISPLAY: Readonly<Record<string, string>> = {
  ctrl: 'Ctrl',
  alt: 'Alt',
  shift: 'Shift',
  meta: 'Super',
  pageup: 'PageUp',
  pagedown: 'PageDown',
  up: '↑',
  down: '↓',
  left: '←',
  right: '→',
  enter: 'Enter',
  escape: 'Esc',
  space: 'Espaço',
  backspace: 'Backspace',
  delete: 'Delete',
  insert: 'Insert',
  home: 'Home',
  end: 'End',
  tab: 'Tab',
};

export function formatCombo(combo: string): string {
  return combo
    .split('+')
    .map((part) => DISPLAY[part] ?? part.toUpperCase())
    .join('+');
}

const FUNCTION_KEY = /^f([1-9]|1\d|2[0-4])$/;

/** A key name of F1 to F24. */
export function isFunctionKey(key: string): boolean {
  return FUNCTION_KEY.test(key);
}

/**
 * Whether the recorder may bind the combo: a real key last, and a function key or a
 * Ctrl, Alt or Super modifier, so that plain (or shifted) typing still reaches the shell.
 */
export function isAllowedCombo(combo: string): boolean {
  const parts = combo.split('+');
  const key = parts[parts.length - 1];
  if (key === '' || isModifier(key)) return false;
  if (isFunctionKey(key)) return true;
  return parts.slice(0, -1).some((part) => part === 'ctrl' || part === 'alt' || part === 'meta');
}
