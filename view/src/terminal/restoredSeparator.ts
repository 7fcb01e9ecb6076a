// The dim line a restored pane shows between its old scroll-back and its new shell, and the
// ones an earlier restore left in that scroll-back taken out again: a tab restored again and
// again shows one such line, the newest, rather than one for each time. A line counts as one
// when its text is the line in any language, since the language may have changed meanwhile;
// its colour changes stay, so the lines after it keep theirs.
import { catalogs } from '../i18n/i18n';

const DIM = '\x1b[2m';
const RESET = '\x1b[0m';
const SGR = /\x1b\[[0-9;:]*m/g;

const lineText = (label: string) => `── ${label} ──`;

const KNOWN = new Set(Object.values(catalogs).map((catalog) => lineText(catalog.terminal.restored)));

/** The line, dim, with its label in the current language. */
export function separatorLine(label: string): string {
  return `${DIM}${lineText(label)}${RESET}`;
}

/** The scroll-back without the separator lines written into it before. */
export function withoutSeparators(scrollback: string): string {
  const lines = scrollback.split('\r\n');
  const kept: string[] = [];
  let carried = '';
  for (const line of lines) {
    if (KNOWN.has(line.replace(SGR, ''))) {
      carried += (line.match(SGR) ?? []).join('');
      continue;
    }
    kept.push(carried + line);
    carried = '';
  }
  if (carried !== '') kept.push(carried);
  return kept.join('\r\n');
}
