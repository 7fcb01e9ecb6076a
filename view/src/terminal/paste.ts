// Rules of the paste path: which characters a paste may carry, when a text counts as
// several lines, how many lines it has, and the preview shown in the question.
export const PREVIEW_LIMIT = 300;

// Control characters other than tab, LF and CR: the C0 range with ESC, DEL and the C1
// range. A pasted ESC [201~ would end bracketed paste and the rest would run as typed
// keys; a C1 CSI (U+009B) does the same in one character.
const UNSAFE_CONTROLS = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f-\u009f]/g;

/** The text with the control characters a paste must not carry removed. */
export function safePasteText(text: string): string {
  return text.replace(UNSAFE_CONTROLS, '');
}

/** Multi-line once the line breaks at the very end are removed. */
export function isMultiline(text: string): boolean {
  const body = text.replace(/(\r?\n)+$/, '');
  return /[\r\n]/.test(body);
}

/**
 * Lines of the text: each line break (CR LF, LF, or a CR alone, which a terminal takes
 * as Enter too) ends one, and text after the last break is one more; a final line break
 * ends the last line rather than starting another.
 */
export function lineCount(text: string): number {
  const pieces = text.split(/\r\n|\r|\n/);
  return pieces[pieces.length - 1] === '' ? pieces.length - 1 : pieces.length;
}

export function pastePreview(text: string): string {
  const chars = Array.from(text);
  return chars.length <= PREVIEW_LIMIT ? text : `${chars.slice(0, PREVIEW_LIMIT).join('')}…`;
}
