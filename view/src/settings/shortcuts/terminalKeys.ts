// The control keys the shell and the programs in it read themselves: interrupt (Ctrl+C),
// end of input (Ctrl+D), suspend (Ctrl+Z) and quit (Ctrl+\). Binding one to an action is
// allowed, but the terminal no longer receives it, so the editor asks first.
const TERMINAL_KEYS: ReadonlySet<string> = new Set(['ctrl+c', 'ctrl+d', 'ctrl+z', 'ctrl+backslash']);

export function isTerminalKey(combo: string): boolean {
  return TERMINAL_KEYS.has(combo);
}
