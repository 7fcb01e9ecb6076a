// The rows the widget's DOM renderer draws, set right so that what is drawn takes the cells
// the grid counts. The renderer puts neighbouring cells of one style into one text element;
// two corrections split such an element where the engine would draw it unlike the grid:
// - A grapheme cluster whose parts the grid gives cells of their own (an emoji with a
//   skin-tone modifier, people joined with U+200D: each part as wide as wcwidth says, as the
//   programs writing them count) is drawn part by part, in elements of its own: drawn in one
//   run, the engine joins the parts into one glyph narrower than their cells, and everything
//   after it on the row moves left.
// - Box-drawing and block characters are drawn in elements of their own, stretched to the
//   full cell height: the font draws them as tall as its line, and a line height above 1
//   leaves a gap between rows.
// widget.ts finds the renderer's row factory among the widget's internals and hands it here.

/** The part of the DOM renderer that builds a row's elements. */
export interface RowFactory {
  createRow(...args: never[]): HTMLSpanElement[];
}

/** The cells a code point takes in the grid (0 for one that joins the cell before it). */
export type CellWidth = (codePoint: number) => number;

/** A stretch of one element's text, drawn in an element of its own. */
export interface Run {
  text: string;
  /** Box-drawing or block characters, drawn at the full cell height. */
  line: boolean;
}

/** The class of an element of box-drawing or block characters (terminal.css stretches it). */
export const LINE_GLYPHS_CLASS = 'terminal-line-glyphs';
/** The stretch from a glyph's height to the cell's, on the widget's element. */
export const LINE_STRETCH_PROPERTY = '--terminal-line-stretch';

// Text without these is drawn as the grid counts it: Latin letters and their marks.
const PLAIN = /^[\u0000-\u02ff]*$/;
const LINE_GLYPH = /^[\u2500-\u259f]$/;

let graphemes: Intl.Segmenter | null = null;

/** The parts of a grapheme cluster that the grid puts in cells of their own. */
function cellParts(cluster: string, width: CellWidth): string[] {
  const parts: string[] = [];
  for (const char of cluster) {
    if (parts.length > 0 && width(char.codePointAt(0)!) === 0) parts[parts.length - 1] += char;
    else parts.push(char);
  }
  return parts;
}

/**
 * The runs one element's text is drawn in, or null when it is drawn as it is: one run of
 * text. Box-drawing and block characters form runs of their own, and each part of a
 * grapheme cluster that spans several cells' contents is a run by itself.
 */
export function drawnRuns(text: string, width: CellWidth): Run[] | null {
  if (PLAIN.test(text)) return null;
  graphemes ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' });
  const runs: Run[] = [];
  // Whether the last run is a cluster's part, which nothing joins.
  let closed = false;
  const add = (part: string, line: boolean, alone: boolean) => {
    const last = runs[runs.length - 1];
    if (last && !closed && !alone && last.line === line) last.text += part;
    else runs.push({ text: part, line });
    closed = alone;
  };
  for (const { segment } of graphemes.segment(text)) {
    const parts = segment.length > 1 ? cellParts(segment, width) : [segment];
    if (parts.length > 1) for (const part of parts) add(part, false, true);
    else add(segment, LINE_GLYPH.test(segment), false);
  }
  if (runs.length === 1 && !runs[0].line) return null;
  return runs;
}

/** The element's text in elements drawn as the grid counts: the element itself when it needs no split. */
function drawnElements(element: HTMLSpanElement, width: CellWidth): HTMLSpanElement[] {
  const runs = drawnRuns(element.textContent ?? '', width);
  if (!runs) return [element];
  if (runs.length === 1) {
    element.classList.add(LINE_GLYPHS_CLASS);
    return [element];
  }
  return runs.map((run) => {
    const part = element.cloneNode(false) as HTMLSpanElement;
    part.textContent = run.text;
    if (run.line) part.classList.add(LINE_GLYPHS_CLASS);
    return part;
  });
}

/**
 * Makes factory build rows drawn as the grid counts. stretch() gives the cell height over
 * the glyphs' height, set on the widget's element for the stretched characters.
 */
export function drawRowsAsCounted(factory: RowFactory, width: CellWidth, widget: HTMLElement, stretch: () => number): void {
  const createRow = factory.createRow;
  let shown = '';
  factory.createRow = (...args) => {
    const wanted = String(stretch());
    if (wanted !== shown) {
      widget.style.setProperty(LINE_STRETCH_PROPERTY, wanted);
      shown = wanted;
    }
    return createRow.apply(factory, args).flatMap((element) => drawnElements(element, width));
  };
}
