// Sequences the widget handles as xterm does, on the real library: every attribute survives
// save and restore cursor, scroll down fills with the current background, and the
// reverse-video screen mode swaps the theme's colours.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTerminalOptions } from '../../../src/terminal/options';
import { reversedTheme } from '../../../src/terminal/reverseVideo';
import { createWidget, type Widget } from '../../../src/terminal/widget';
import { provideWidgetEnvironment } from './widgetEnvironment';

beforeEach(() => provideWidgetEnvironment());
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  document.body.replaceChildren();
});

const THEME = { foreground: '#d0d0d0', background: '#101820', cursor: '#d0d0d0' };

function build(): { widget: Widget; report: ReturnType<typeof vi.fn> } {
  const host = document.createElement('div');
  document.body.append(host);
  const report = vi.fn();
  const options = { ...createTerminalOptions().widgetOptions(), theme: THEME };
  const widget = createWidget({ host, options, renderer: 'dom', onLink() {}, report });
  return { widget, report };
}

function write(widget: Widget, data: string): Promise<void> {
  return new Promise((done) => widget.write(data, done));
}

function cell(widget: Widget, x: number, y: number) {
  return widget.term.buffer.active.getLine(y)!.getCell(x)!;
}

/** The element the DOM renderer draws the first cell of a row in, once it draws text there. */
function drawnFirstCell(widget: Widget, y: number, text: string): Promise<HTMLElement> {
  return vi.waitFor(() => {
    const first = widget.term.element!.querySelectorAll('.xterm-rows > div')[y]?.firstElementChild;
    if (!(first instanceof HTMLElement) || first.textContent !== text) throw new Error(`row ${y} does not start with ${text}`);
    return first;
  });
}

const ESC = '\x1b';
const SAVES = [
  { name: 'ESC 7 / ESC 8', save: `${ESC}7`, restore: `${ESC}8` },
  { name: 'CSI s / CSI u', save: `${ESC}[s`, restore: `${ESC}[u` },
];
// Each attribute as set by SGR, and how a cell shows it.
type Cell = ReturnType<typeof cell>;
// An underline's style and colour show only as drawn.
const ATTRIBUTES: { name: string; sgr: string; shows: (c: Cell) => boolean; drawn?: (e: HTMLElement) => boolean }[] = [
  { name: 'underline', sgr: '4', shows: (c) => c.isUnderline() !== 0, drawn: (e) => e.classList.contains('xterm-underline-1') },
  { name: 'curly underline', sgr: '4:3', shows: (c) => c.isUnderline() !== 0, drawn: (e) => e.classList.contains('xterm-underline-3') },
  {
    name: 'underline with its colour',
    sgr: '4;58;2;1;2;3',
    shows: (c) => c.isUnderline() !== 0,
    drawn: (e) => e.classList.contains('xterm-underline-1') && e.style.textDecorationColor === 'rgb(1, 2, 3)',
  },
  { name: 'bold', sgr: '1', shows: (c) => c.isBold() !== 0 },
  { name: 'dim', sgr: '2', shows: (c) => c.isDim() !== 0 },
  { name: 'italic', sgr: '3', shows: (c) => c.isItalic() !== 0 },
  { name: 'blink', sgr: '5', shows: (c) => c.isBlink() !== 0 },
  { name: 'inverse', sgr: '7', shows: (c) => c.isInverse() !== 0 },
  { name: 'invisible', sgr: '8', shows: (c) => c.isInvisible() !== 0 },
  { name: 'strikethrough', sgr: '9', shows: (c) => c.isStrikethrough() !== 0 },
  { name: 'overline', sgr: '53', shows: (c) => c.isOverline() !== 0 },
  { name: 'foreground colour', sgr: '31', shows: (c) => c.isFgPalette() && c.getFgColor() === 1 },
  { name: 'background colour', sgr: '48;2;1;2;3', shows: (c) => c.isBgRGB() && c.getBgColor() === 0x010203 },
];

describe('save and restore cursor', () => {
  describe.each(SAVES)('with $name', ({ save, restore }) => {
    it.each(ATTRIBUTES)('keeps $name', async ({ sgr, shows, drawn }) => {
      const { widget, report } = build();
      await write(widget, `${ESC}[${sgr}m${save}${ESC}[0mplain${restore}x`);
      expect(shows(cell(widget, 0, 0))).toBe(true);
      if (drawn) expect(drawn(await drawnFirstCell(widget, 0, 'x'))).toBe(true);
      // The reset between save and restore took effect: the text written then is plain.
      await write(widget, `${ESC}[0m\r\n${ESC}[${sgr}m${save}${ESC}[0my`);
      expect(shows(cell(widget, 0, 1))).toBe(false);
      if (drawn) expect(drawn(await drawnFirstCell(widget, 1, 'y'))).toBe(false);
      expect(report).not.toHaveBeenCalled();
      widget.dispose();
    });
  });

  it('restores to plain text when nothing was saved, and keeps each screen buffer its own saved attributes', async () => {
    const { widget } = build();
    await write(widget, `${ESC}[4m${ESC}8a`);
    expect(cell(widget, 0, 0).isUnderline()).toBe(0);
    expect((await drawnFirstCell(widget, 0, 'a')).className).not.toMatch(/underline/);
    // Saved underlined on the normal screen, plain on the alternate one.
    await write(widget, `\r\n${ESC}[4m${ESC}7${ESC}[?1049h${ESC}[0m${ESC}7${ESC}[4m${ESC}8b`);
    expect(cell(widget, 0, 0).isUnderline()).toBe(0);
    await write(widget, `${ESC}[?1049l${ESC}[0m${ESC}8c`);
    expect(widget.term.buffer.active.type).toBe('normal');
    expect(cell(widget, 0, 1).isUnderline()).not.toBe(0);
    expect((await drawnFirstCell(widget, 1, 'c')).classList.contains('xterm-underline-1')).toBe(true);
    widget.dispose();
  });
});

describe('scroll down and up', () => {
  it.each([
    { name: 'scroll down', sequence: 'T', rows: [0, 1] },
    { name: 'scroll up', sequence: 'S', rows: [22, 23] },
  ])('$name fills the rows it brings in with the current background', async ({ sequence, rows }) => {
    const { widget } = build();
    widget.term.resize(80, 24);
    await write(widget, `${ESC}[2J${ESC}[H${ESC}[44m${ESC}[2${sequence}${ESC}[0m`);
    for (const y of rows) {
      expect(cell(widget, 0, y).isBgPalette()).toBe(true);
      expect(cell(widget, 0, y).getBgColor()).toBe(4);
    }
    // The row after them keeps the default background.
    const next = sequence === 'T' ? 2 : 21;
    expect(cell(widget, 0, next).isBgDefault()).toBe(true);
    widget.dispose();
  });

  it('scroll down moves the text in the scrolling region only, by as many rows as asked', async () => {
    const { widget } = build();
    widget.term.resize(80, 24);
    await write(widget, `${ESC}[Htop\r\nsecond\r\nthird${ESC}[2;24r${ESC}[3T${ESC}[r`);
    const text = (y: number) => widget.term.buffer.active.getLine(y)!.translateToString(true);
    expect([0, 1, 2, 3, 4, 5].map(text)).toEqual(['top', '', '', '', 'second', 'third']);
    widget.dispose();
  });
});

describe('reverse-video screen mode', () => {
  it('swaps the theme while set, also across a theme change, and ends with the mode or a full reset', async () => {
    const { widget } = build();
    const theme = () => widget.term.options.theme;
    await write(widget, `${ESC}[?5h`);
    expect(theme()).toEqual(reversedTheme(THEME));
    expect(theme()).toMatchObject({ foreground: THEME.background, background: THEME.foreground, cursor: THEME.background });
    const other = { foreground: '#000000', background: '#ffffff' };
    widget.applyOptions({ ...createTerminalOptions().widgetOptions(), theme: other });
    expect(theme()).toMatchObject({ foreground: '#ffffff', background: '#000000' });
    await write(widget, `${ESC}[?5l`);
    expect(theme()).toEqual(other);
    // Set among other modes in one sequence, the others take effect too.
    await write(widget, `${ESC}[?5;1049h`);
    expect(theme()).toMatchObject({ foreground: '#ffffff' });
    expect(widget.term.buffer.active.type).toBe('alternate');
    await write(widget, `${ESC}c`);
    expect(theme()).toEqual(other);
    widget.dispose();
  });
});
