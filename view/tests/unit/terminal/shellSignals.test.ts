// What a program signals through the real widget: the bell, notifications, the shell's
// marks and its folder reach the listener, sequences it does not take do not, and the
// prompts and the last command's output are found again in the scroll-back.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTerminalOptions } from '../../../src/terminal/options';
import type { TerminalSignal } from '../../../src/terminal/shellSignals';
import { createWidget, type Widget } from '../../../src/terminal/widget';
import { provideWidgetEnvironment } from './widgetEnvironment';

beforeEach(() => provideWidgetEnvironment());
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  document.body.replaceChildren();
});

function build() {
  const host = document.createElement('div');
  document.body.append(host);
  const signals: TerminalSignal[] = [];
  const widget = createWidget({
    host,
    options: createTerminalOptions().widgetOptions(),
    renderer: 'dom',
    onLink() {},
    report: vi.fn(),
    onSignal: (signal) => signals.push(signal),
    localNames: () => ['workstation'],
  });
  widget.term.resize(40, 5);
  const write = (data: string) => new Promise<void>((done) => widget.write(data, done));
  return { widget, signals, write };
}

const OSC = (text: string) => `\x1b]${text}\x07`;
const selected = (widget: Widget) => widget.term.getSelection().replace(/\s+$/, '');

describe('program signals', () => {
  it('hands each sequence it takes to the listener, in order, and nothing else', async () => {
    const { widget, signals, write } = build();
    await write(
      [
        'text\x07',
        OSC('9;Build finished'),
        OSC('9;4;1;50'),
        OSC('777;notify;Tests;all passed'),
        OSC('777;precmd'),
        OSC('133;A'),
        OSC('133;B'),
        OSC('133;C'),
        OSC('133;D;2'),
        OSC('133;Z'),
        OSC(`133;D;${'9'.repeat(5000)}`),
        OSC('7;file://workstation/home/ana/M%C3%BAsica'),
        OSC('7;file://elsewhere/home/ana'),
        '\x1b]9;String terminator\x1b\\',
      ].join(''),
    );
    expect(signals).toEqual([
      { type: 'bell' },
      { type: 'notify', title: null, body: 'Build finished' },
      { type: 'notify', title: 'Tests', body: 'all passed' },
      { type: 'mark', mark: { kind: 'prompt' } },
      { type: 'mark', mark: { kind: 'command' } },
      { type: 'mark', mark: { kind: 'output' } },
      { type: 'mark', mark: { kind: 'end', status: 2 } },
      { type: 'folder', path: '/home/ana/Música' },
      { type: 'notify', title: null, body: 'String terminator' },
    ]);
    // The sequences leave nothing on the screen: only the text before them is there.
    expect(widget.term.buffer.active.getLine(0)?.translateToString(true)).toBe('text');
    widget.dispose();
  });

  it('scrolls from prompt to prompt and selects the output of the last command that ended', async () => {
    const { widget, write } = build();
    const command = (name: string, output: string[], status: number) =>
      `${OSC('133;A')}$ ${OSC('133;B')}${name}\r\n${OSC('133;C')}${output.map((line) => `${line}\r\n`).join('')}${OSC(`133;D;${status}`)}`;
    expect(widget.prompts.hasLastOutput()).toBe(false);
    expect(widget.prompts.selectLastOutput()).toBe(false);
    await write(command('one', ['1a', '1b', '1c'], 0));
    await write(command('two', ['2a', '2b', '2c', '2d'], 1));
    // The last prompt, waiting for a command line.
    await write(`${OSC('133;A')}$ `);
    // Prompts on lines 0, 4 and 9; the view of five rows shows lines 5 to 9. The scroll
    // itself goes through the widget's pixel-based viewport, which this page does not lay out.
    expect(widget.term.buffer.active.viewportY).toBe(5);
    const scrolled = vi.spyOn(widget.term, 'scrollToLine').mockImplementation(() => {});
    expect(widget.prompts.scrollToPrompt(-1)).toBe(true);
    expect(widget.prompts.scrollToPrompt(1)).toBe(true);
    expect(scrolled.mock.calls).toEqual([[4], [9]]);
    scrolled.mockRestore();

    expect(widget.prompts.hasLastOutput()).toBe(true);
    expect(widget.prompts.selectLastOutput()).toBe(true);
    expect(selected(widget)).toBe('2a\n2b\n2c\n2d');

    // Output without a final line break ends on the line the prompt then starts on.
    await write(`${OSC('133;B')}printf x\r\n${OSC('133;C')}no break${OSC('133;D;0')}`);
    widget.prompts.selectLastOutput();
    expect(selected(widget)).toBe('no break');

    // Cleared away (the markers go with the lines), there is nothing to select or reach.
    widget.term.clear();
    await write('');
    expect(widget.prompts.hasLastOutput()).toBe(false);
    expect(widget.prompts.scrollToPrompt(-1)).toBe(false);
    expect(widget.prompts.scrollToPrompt(1)).toBe(false);
    widget.dispose();
    widget.dispose();
  });

  it('takes the command line as the start of the output when the shell gives no output mark', async () => {
    const { widget, write } = build();
    await write(`${OSC('133;A')}$ ${OSC('133;B')}ls\r\nfile-a\r\nfile-b\r\n${OSC('133;D;0')}`);
    widget.prompts.selectLastOutput();
    expect(selected(widget)).toBe('file-a\nfile-b');
    widget.dispose();
  });
});
