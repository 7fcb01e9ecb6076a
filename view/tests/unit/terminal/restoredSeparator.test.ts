// The restored-scroll-back separator over the real widget and its serializer: a scroll-back
// restored again and again shows one separator, the newest, whatever language wrote the
// older ones, and the lines around a removed one keep their colours and text.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { separatorLine, withoutSeparators } from '../../../src/terminal/restoredSeparator';
import { createTerminalOptions } from '../../../src/terminal/options';
import { createWidget, type Widget } from '../../../src/terminal/widget';
import { provideWidgetEnvironment } from './widgetEnvironment';

beforeEach(() => provideWidgetEnvironment());
afterEach(() => {
  vi.unstubAllGlobals();
  document.body.replaceChildren();
});

function widget(): Widget {
  const host = document.createElement('div');
  document.body.append(host);
  return createWidget({ host, options: createTerminalOptions().widgetOptions(), renderer: 'dom', onLink() {}, report: vi.fn() });
}

const write = (w: Widget, text: string) => new Promise<void>((done) => w.write(text, done));
const lines = (w: Widget) => {
  const buffer = w.term.buffer.active;
  const out: string[] = [];
  for (let n = 0; n < buffer.length; n++) out.push(buffer.getLine(n)?.translateToString(true) ?? '');
  while (out.length > 0 && out[out.length - 1] === '') out.pop();
  return out;
};

// What a pane writes for a restored scroll-back, then what its new shell prints.
const restore = (scrollback: string, label: string, output: string) =>
  `${withoutSeparators(scrollback)}\x1b[0m\r\n${separatorLine(label)}\r\n${output}`;

describe('the restored scroll-back separator', () => {
  it('stays one line, the newest, through restores in different languages', async () => {
    const first = widget();
    await write(first, 'plain\r\n\x1b[31m$ '); // the prompt left red
    const second = widget();
    await write(second, restore(first.serialize(), 'Sessão restaurada', '\x1b[4magain\x1b[0m\r\n$ '));
    const third = widget();
    await write(third, restore(second.serialize(), 'Session restored', 'once more\r\n$ '));
    expect(lines(third)).toEqual(['plain', '$ ', 'again', '$ ', '── Session restored ──', 'once more', '$ ']);
    const cell = (line: number) => third.term.buffer.active.getLine(line)?.getCell(0);
    // The red prompt stays red; the underlined line after the removed separator is not red:
    // its colour change is kept with it.
    expect(cell(1)?.getFgColor()).toBe(1);
    expect([cell(2)?.isFgDefault(), cell(2)?.isDim()]).toEqual([true, 0]);
    expect(cell(4)?.isDim()).not.toBe(0);
    expect([cell(5)?.isFgDefault(), cell(5)?.isDim()]).toEqual([true, 0]);
  });

  it.each([
    ['a line that only mentions it', 'see ── Session restored ── here'],
    ['the label without its rule', 'Session restored'],
    ['no separator at all', 'one\r\ntwo'],
  ])('keeps %s', (_name, text) => {
    expect(withoutSeparators(text)).toBe(text);
  });
});
