// Whether the first family of a font name or list is installed, as the page's engine
// sees it: a text drawn in that family, with each generic family behind it, measures
// differently from the generic family alone unless the engine fell back to it. The
// font set's own check is no help here: it answers true for any family it has no face
// of, installed or not.
const GENERIC = new Set(['monospace', 'serif', 'sans-serif', 'system-ui', 'ui-monospace', 'cursive', 'fantasy']);
const BASES = ['monospace', 'serif', 'sans-serif'];
const SAMPLE = 'mmmmmmmmmmlli10O@WW';
const SIZE = '72px';

export type TextWidth = (font: string) => number;

/** The first family of a CSS font list, unquoted; empty for an empty text. */
export function firstFamily(list: string): string {
  return list.split(',')[0].trim().replace(/^(["'])(.*)\1$/, '$2').trim();
}

/** true or false when the engine can tell, null when it cannot measure text. */
export function fontInstalled(list: string, width: TextWidth | null = canvasWidth()): boolean | null {
  const family = firstFamily(list);
  if (family === '' || GENERIC.has(family.toLowerCase())) return true;
  if (!width) return null;
  const quoted = `"${family.replace(/["\\]/g, '\\$&')}"`;
  return BASES.some((base) => width(`${SIZE} ${quoted}, ${base}`) !== width(`${SIZE} ${base}`));
}

function canvasWidth(): TextWidth | null {
  const context = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
  if (!context) return null;
  return (font) => {
    context.font = font;
    return context.measureText(SAMPLE).width;
  };
}
