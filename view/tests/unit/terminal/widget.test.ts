// The widget built on the real library: our add-ons are loaded into it, and disposing
// the widget (twice) disposes each of them once.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CursorBlink } from '../../../src/terminal/cursorBlink';
import { FramePacing } from '../../../src/terminal/framePacing';
import { GpuFallback } from '../../../src/terminal/gpuFallback';
import { ReverseVideo } from '../../../src/terminal/reverseVideo';
import { ShellSignals } from '../../../src/terminal/shellSignals';
import { XtermSequences } from '../../../src/terminal/xtermSequences';
import { createTerminalOptions } from '../../../src/terminal/options';
import { createWidget } from '../../../src/terminal/widget';
import type { Renderer } from '../../../src/terminal/options';
import { provideWidgetEnvironment } from './widgetEnvironment';

beforeEach(() => provideWidgetEnvironment());
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  document.body.replaceChildren();
});

function build(renderer: Renderer) {
  const host = document.createElement('div');
  document.body.append(host);
  const report = vi.fn();
  const widget = createWidget({
    host,
    options: createTerminalOptions().widgetOptions(),
    renderer,
    onLink() {},
    report,
  });
  return { widget, report };
}

describe('terminal widget', () => {
  // Each add-on's count of activations (and, after the end, of disposals), in the order
  // frame pacing, GPU fall-back, cursor blink, xterm's sequences, reverse video, the program's signals.
  it.each([
    { renderer: 'webgl' as const, expected: [1, 1, 1, 1, 1, 1] },
    { renderer: 'dom' as const, expected: [1, 0, 1, 1, 1, 1] },
  ])('with the $renderer renderer asked for, disposing it disposes each of its add-ons once', ({ renderer, expected }) => {
    const prototypes = [FramePacing.prototype, GpuFallback.prototype, CursorBlink.prototype, XtermSequences.prototype, ReverseVideo.prototype, ShellSignals.prototype];
    const activated = prototypes.map((prototype) => vi.spyOn(prototype, 'activate'));
    const disposed = prototypes.map((prototype) => vi.spyOn(prototype, 'dispose'));
    const { widget, report } = build(renderer);
    expect(activated.map((spy) => spy.mock.calls.length)).toEqual(expected);
    expect(disposed.map((spy) => spy.mock.calls.length)).toEqual([0, 0, 0, 0, 0, 0]);
    // Without a GPU context the DOM renderer draws.
    expect(widget.renderer()).toBe('dom');
    widget.dispose();
    widget.dispose();
    expect(disposed.map((spy) => spy.mock.calls.length)).toEqual(expected);
    // The internal parts the widget takes over are found in this make of the library.
    expect(report).not.toHaveBeenCalled();
  });
});

describe('terminal widget serialize', () => {
  it('writes out the scroll-back with its colours, so a new widget shows the same text; nothing once disposed', async () => {
    const { widget } = build('dom');
    await new Promise<void>((done) => widget.write('one\r\n\x1b[31mred\x1b[0m two\r\n$ ', done));
    const text = widget.serialize();
    expect(text).toContain('\x1b[31m');
    const { widget: copy } = build('dom');
    await new Promise<void>((done) => copy.write(text, done));
    const line = (n: number) => copy.term.buffer.active.getLine(n)?.translateToString(true);
    expect([line(0), line(1), line(2)]).toEqual(['one', 'red two', '$ ']);
    expect(copy.term.buffer.active.getLine(1)?.getCell(0)?.getFgColor()).toBe(1);
    widget.dispose();
    expect(widget.serialize()).toBe('');
    copy.dispose();
  });
});
