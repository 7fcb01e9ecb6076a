// The addresses a terminal's links open through the system opener: printed addresses and
// the links programs write (OSC 8) alike. Any other address (javascript:, data:, file: and
// the rest) is refused: the opener takes only these.
const OPENABLE = new Set(['http:', 'https:', 'mailto:']);

/** True for an address a Ctrl+click on a link hands to the system opener. */
export function isOpenableLink(address: string): boolean {
  try {
    return OPENABLE.has(new URL(address).protocol);
  } catch {
    return false;
  }
}
