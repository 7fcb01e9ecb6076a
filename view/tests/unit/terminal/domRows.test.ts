// The runs the DOM renderer's row text is split into so that it is drawn as the grid counts
// its cells: emoji parts apart, box-drawing and block characters in runs of their own.
import { describe, expect, it } from 'vitest';
import { drawnRuns, drawRowsAsCounted, LINE_GLYPHS_CLASS, LINE_STRETCH_PROPERTY } from '../../../src/terminal/domRows';

// Unicode 11 widths, as the widget counts them, for the characters below.
const ZERO_WIDTH = new Set([0x200d, 0xfe0f, 0x0301]);
const width = (codePoint: number) => (ZERO_WIDTH.has(codePoint) ? 0 : 1);

const THUMB_TONED = '\u{1F44D}\u{1F3FD}';
const FAMILY = '\u{1F468}\u200D\u{1F469}\u200D\u{1F467}';

describe('drawn runs', () => {
  it.each([
    { name: 'plain text', text: 'abc def', runs: null },
    { name: 'text with a combining mark', text: 'cafe\u0301 au lait', runs: null },
    { name: 'a single emoji', text: 'a\u{1F44D}b', runs: null },
    { name: 'an emoji with its presentation selector', text: '\u2764\uFE0F!', runs: null },
    {
      name: 'an emoji with a skin-tone modifier',
      text: `${THUMB_TONED}|x`,
      runs: [
        { text: '\u{1F44D}', line: false },
        { text: '\u{1F3FD}', line: false },
        { text: '|x', line: false },
      ],
    },
    {
      name: 'people joined with U+200D',
      text: `>${FAMILY}<`,
      runs: [
        { text: '>', line: false },
        { text: '\u{1F468}\u200D', line: false },
        { text: '\u{1F469}\u200D', line: false },
        { text: '\u{1F467}', line: false },
        { text: '<', line: false },
      ],
    },
    { name: 'box drawing alone', text: '\u2502', runs: [{ text: '\u2502', line: true }] },
    {
      name: 'borders around text',
      text: '\u2502 ab \u2551\u2588\u2580x',
      runs: [
        { text: '\u2502', line: true },
        { text: ' ab ', line: false },
        { text: '\u2551\u2588\u2580', line: true },
        { text: 'x', line: false },
      ],
    },
  ])('$name', ({ text, runs }) => {
    expect(drawnRuns(text, width)).toEqual(runs);
  });
});

describe('rows drawn as counted', () => {
  function span(text: string, className = 'xterm-bold'): HTMLSpanElement {
    const element = document.createElement('span');
    element.className = className;
    element.style.letterSpacing = '1.5px';
    element.textContent = text;
    return element;
  }

  it('splits the elements that need it, keeping their class and style, and sets the stretch on the widget', () => {
    const plain = span('plain');
    const factory = { createRow: (..._args: never[]) => [plain, span(`\u2502${THUMB_TONED}`), span('\u2500\u2500')] };
    const widget = document.createElement('div');
    let stretch = 1.2;
    drawRowsAsCounted(factory, width, widget, () => stretch);
    const row = factory.createRow();
    expect(row.map((e) => e.textContent)).toEqual(['plain', '\u2502', '\u{1F44D}', '\u{1F3FD}', '\u2500\u2500']);
    expect(row[0]).toBe(plain);
    expect(row.map((e) => e.classList.contains(LINE_GLYPHS_CLASS))).toEqual([false, true, false, false, true]);
    expect(row.every((e) => e.classList.contains('xterm-bold') && e.style.letterSpacing === '1.5px')).toBe(true);
    expect(widget.style.getPropertyValue(LINE_STRETCH_PROPERTY)).toBe('1.2');
    stretch = 1.5;
    factory.createRow();
    expect(widget.style.getPropertyValue(LINE_STRETCH_PROPERTY)).toBe('1.5');
  });
});
