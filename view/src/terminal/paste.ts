// Rules of the paste path: when a text counts as several lines, how many lines
// it has, and the preview shown in the question.
export const PREVIEW_LIMIT = 300;

/** Multi-line once the line breaks at the very end are removed. */
export function isMultiline(text: string): boolean {
  const body = text.replace(/(\r?\n)+$/, '');
  return /[\r\n]/.test(body);
}

/** Pieces of the whole text split at LF or CR LF, the end included. */
export function lineCount(text: string): number {
  return text.split(/\r?\n/).length;
}

export function pastePreview(text: string): string {
  const chars = Array.from(text);
  return chars.length <= PREVIEW_LIMIT ? text : `${chars.slice(0, PREVIEW_LIMIT).join('')}…`;
}
