// Paste rules, font list, zoom bounds and output pacing of the terminal.
import { describe, expect, it } from 'vitest';
import { isMultiline, lineCount, pastePreview, safePasteText } from '../../../src/terminal/paste';
import { createTerminalOptions, DEFAULT_APPEARANCE, fontListFrom } from '../../../src/terminal/options';
import { WritePacer } from '../../../src/terminal/writePacer';

describe('paste rules', () => {
  it.each([
    { text: 'ls -la', multi: false, lines: 1 },
    { text: 'ls -la\n', multi: false, lines: 1 },
    { text: 'ls -la\r\n\r\n', multi: false, lines: 2 },
    { text: 'one\ntwo', multi: true, lines: 2 },
    { text: 'one\ntwo\n', multi: true, lines: 2 },
    { text: 'one\r\ntwo\r\n', multi: true, lines: 2 },
    { text: 'one\r\ntwo', multi: true, lines: 2 },
    { text: 'one\rtwo', multi: true, lines: 2 },
    { text: 'one\rtwo\r', multi: true, lines: 2 },
    { text: 'one\n\ntwo\n', multi: true, lines: 3 },
    { text: 'one\ntwo\n\n', multi: true, lines: 3 },
  ])('$text', ({ text, multi, lines }) => {
    expect(isMultiline(text)).toBe(multi);
    expect(lineCount(text)).toBe(lines);
  });

  it('previews at most 300 characters', () => {
    const long = 'a\n'.repeat(200);
    expect(pastePreview(long)).toBe(long.slice(0, 300) + '…');
    expect(pastePreview('a\nb')).toBe('a\nb');
    expect(pastePreview('x'.repeat(300))).toBe('x'.repeat(300));
  });

  it.each([
    { name: 'removes the ESC of an end of bracketed paste', text: 'true\x1b[201~; touch /tmp/x\n', safe: 'true[201~; touch /tmp/x\n' },
    { name: 'removes the C1 range', text: 'a\u009b201~b\u0085c\u0080\u009f', safe: 'a201~bc' },
    { name: 'keeps tab, LF and CR', text: 'a\tb\nc\r\nd\re', safe: 'a\tb\nc\r\nd\re' },
    { name: 'removes the other C0 controls and DEL', text: '\x00\x01\x03\x04\x07\x08\x0b\x0c\x0e\x1a\x1f\x7fok', safe: 'ok' },
    { name: 'keeps printable text next to the ranges', text: ' ~\u00a0é€😀 テ', safe: ' ~\u00a0é€😀 テ' },
    { name: 'leaves nothing of controls only', text: '\x1b\x1b', safe: '' },
  ])('paste filter $name', ({ text, safe }) => {
    expect(safePasteText(text)).toBe(safe);
  });
});

describe('appearance', () => {
  it.each([
    { name: 'Fira Code', list: '"Fira Code", "Cascadia Mono", Consolas, monospace' },
    { name: '  "JetBrains Mono" ', list: '"JetBrains Mono", "Cascadia Mono", Consolas, monospace' },
    { name: 'Hack, monospace', list: 'Hack, monospace' },
  ])('font list of "$name"', ({ name, list }) => {
    expect(fontListFrom(name)).toBe(list);
  });

  it('clamps the zoom steps, not the size', () => {
    const options = createTerminalOptions();
    const { zoom, widgetOptions } = options;
    const getZoomSteps = options.zoomSteps;
    const setAppearanceOptions = options.setAppearance;
    for (let i = 0; i < 25; i++) zoom(1);
    expect(getZoomSteps()).toBe(20);
    expect(widgetOptions().fontSize).toBe(34);
    zoom('reset');
    expect(widgetOptions().fontSize).toBe(14);
    setAppearanceOptions({ ...DEFAULT_APPEARANCE, fontSize: 8 });
    for (let i = 0; i < 6; i++) zoom(-1);
    expect(getZoomSteps()).toBe(-6);
    expect(widgetOptions().fontSize).toBe(6);
    expect(zoom(-1)).toBe(false);
  });

  it('draws with the DOM without a GPU, whatever the setting says', () => {
    const options = createTerminalOptions();
    expect(options.renderer()).toBe('webgl');
    options.setGpu(false);
    expect(options.renderer()).toBe('dom');
    expect(options.behaviour().renderer).toBe('webgl');
    options.setGpu(true);
    options.setBehaviour({ ...options.behaviour(), renderer: 'dom' });
    expect(options.renderer()).toBe('dom');
  });
});

describe('output pacing', () => {
  // A widget stand-in that confirms writes only when told to.
  function sink() {
    const unconfirmed: Array<() => void> = [];
    const written: string[] = [];
    return {
      written,
      confirmAll: () => unconfirmed.splice(0).forEach((done) => done()),
      confirmOne: () => unconfirmed.shift()?.(),
      write(data: string, done: () => void) {
        written.push(data);
        unconfirmed.push(done);
      },
    };
  }

  it('holds back only above the high watermark, counting what is not yet written', async () => {
    const widget = sink();
    const pacer = new WritePacer(widget, 10, 4);
    expect(pacer.write('12345')).toBeUndefined();
    expect(pacer.write('12345')).toBeUndefined();
    const held = pacer.write('123');
    expect(held).toBeInstanceOf(Promise);
    expect(pacer.write('1')).toBe(held);
    // What arrived in one task reaches the widget as one write.
    expect(widget.written).toEqual([]);
    await Promise.resolve();
    expect(widget.written).toEqual(['12345123451231']);
    let released = false;
    void held!.then(() => (released = true));
    expect(pacer.write('x')).toBe(held);
    await Promise.resolve();
    widget.confirmOne(); // 1 left: below the low watermark
    await held;
    expect(released).toBe(true);
    expect(pacer.pending).toBe(1);
  });

  it('writes a full batch at once and keeps every byte in order', async () => {
    const widget = sink();
    const pacer = new WritePacer(widget, 100, 50, 6);
    for (const part of ['ab', 'cd', 'ef', 'g', '', 'h']) pacer.write(part);
    expect(widget.written).toEqual(['abcdef']);
    await Promise.resolve();
    expect(widget.written).toEqual(['abcdef', 'gh']);
    pacer.write('i');
    await Promise.resolve();
    expect(widget.written.join('')).toBe('abcdefghi');
  });

  it('lets holders go when disposed', async () => {
    const widget = sink();
    const pacer = new WritePacer(widget, 1, 0);
    const held = pacer.write('abc');
    await Promise.resolve();
    pacer.write('dropped');
    pacer.dispose();
    await held;
    widget.confirmAll();
    expect(pacer.write('more')).toBeUndefined();
    await Promise.resolve();
    expect(widget.written).toEqual(['abc']);
  });
});
