// The output turns under a clock moved by hand and widgets that parse when the test says:
// the focused terminal's output is written at once, the others' a slice a turn and only
// after the last was parsed, nothing is lost, split or reordered, a terminal that becomes
// focused writes all it holds, and the write pacer's watermarks still hold a busy
// session's acknowledgement back until its held output has been parsed.
import { describe, expect, it } from 'vitest';
import { OutputTurns, SLICE } from '../../../src/terminal/outputTurns';
import { WritePacer } from '../../../src/terminal/writePacer';
import { manualClock } from './manualClock';

/** A widget's writes: what it was given, and parse() confirming all of it, oldest first. */
function fakeWidget() {
  const writes: string[] = [];
  let unparsed: Array<() => void> = [];
  return {
    writes,
    text: () => writes.join(''),
    unparsed: () => unparsed.length,
    write(data: string, done: () => void) {
      writes.push(data);
      unparsed.push(done);
    },
    parse() {
      const done = unparsed;
      unparsed = [];
      for (const confirm of done) confirm();
    },
  };
}

function setup(focused: string | null = 'typed') {
  const clock = manualClock();
  let focus = focused;
  const turns = new OutputTurns(() => focus, clock);
  const typed = fakeWidget();
  const busy = fakeWidget();
  return {
    clock,
    typed,
    busy,
    typedLane: turns.lane('typed', typed),
    busyLane: turns.lane('busy', busy),
    focus: (id: string | null) => (focus = id),
    /** One turn for every lane, each widget parsing what it was given first. */
    turn() {
      typed.parse();
      busy.parse();
      clock.advance(0);
    },
  };
}

const text = (size: number, seed: string) => seed.repeat(Math.ceil(size / seed.length)).slice(0, size);

describe('the focused terminal takes the first turn', () => {
  it('writes the focused terminal\'s output at once and whole, however much the others hold', () => {
    const { typed, typedLane, busy, busyLane } = setup();
    busyLane.write(text(4 * SLICE, 'y\n'), () => {});
    const big = text(3 * SLICE, 'abc');
    typedLane.write(big, () => {});
    typedLane.write('k', () => {});
    expect(typed.writes).toEqual([big, 'k']);
    // The flood waits for its turn: nothing of it went to its widget in this task.
    expect(busy.writes).toEqual([]);
  });

  it('hands another terminal\'s output over a slice a turn, the next once the last is parsed', () => {
    const { clock, busy, busyLane, typed, typedLane } = setup();
    const flood = text(3 * SLICE + 100, 'y\n');
    busyLane.write(flood, () => {});
    clock.advance(0);
    expect(busy.writes.map((w) => w.length)).toEqual([SLICE]);
    // Not parsed yet: no further slice, whatever the turns.
    clock.advance(0);
    clock.advance(50);
    expect(busy.writes).toHaveLength(1);
    // A key's echo in the focused terminal meanwhile goes straight in.
    typedLane.write('echo', () => {});
    expect(typed.writes).toEqual(['echo']);
    busy.parse();
    expect(busy.writes).toHaveLength(1); // the next slice waits for the next turn
    clock.advance(0);
    expect(busy.writes).toHaveLength(2);
    for (let n = 0; n < 5; n++) {
      busy.parse();
      clock.advance(0);
    }
    expect(busy.writes.map((w) => w.length)).toEqual([SLICE, SLICE, SLICE, 100]);
    expect(busy.text()).toBe(flood);
  });

  it('keeps every piece in order, joins small ones into a slice and confirms each once it is parsed', () => {
    const { busy, busyLane, turn } = setup();
    const pieces = ['a', text(SLICE - 2, 'b'), 'cd', 'e', text(2 * SLICE, 'f'), 'g'];
    const confirmed: number[] = [];
    pieces.forEach((piece, index) => busyLane.write(piece, () => confirmed.push(index)));
    const seen: number[][] = [];
    for (let n = 0; n < 10 && busy.text().length < pieces.join('').length; n++) {
      turn();
      seen.push([...confirmed]);
    }
    turn();
    expect(busy.text()).toBe(pieces.join(''));
    expect(busy.writes.every((w) => w.length <= SLICE)).toBe(true);
    expect(busy.writes.length).toBeLessThan(pieces.length + 2); // small pieces travel together
    expect(confirmed).toEqual([0, 1, 2, 3, 4, 5]);
    // A piece is confirmed only once its last character has been parsed.
    let written = 0;
    const ends = pieces.map((piece) => (written += piece.length));
    let parsed = 0;
    busy.writes.forEach((_write, n) => {
      if (n === 0) return;
      parsed += busy.writes[n - 1].length;
      const complete = ends.filter((end) => end <= parsed).length;
      expect(seen[n].length).toBe(complete);
    });
  });

  it('never splits a character of two UTF-16 units between slices', () => {
    const { busy, busyLane, turn } = setup();
    const flood = 'x' + '😀'.repeat(SLICE); // the first slice ends between the halves of one
    busyLane.write(flood, () => {});
    for (let n = 0; n < 5; n++) turn();
    expect(busy.text()).toBe(flood);
    for (const write of busy.writes) {
      const first = write.charCodeAt(0);
      expect(first >= 0xdc00 && first <= 0xdfff).toBe(false);
      const last = write.charCodeAt(write.length - 1);
      expect(last >= 0xd800 && last <= 0xdbff).toBe(false);
    }
  });

  it('writes all a terminal holds at its next turn once it becomes focused, the rest of a split piece first', () => {
    const { clock, busy, busyLane, focus } = setup();
    const flood = text(5 * SLICE, 'y\n');
    busyLane.write(flood, () => {});
    busyLane.write('tail', () => {});
    clock.advance(0);
    expect(busy.writes).toHaveLength(1);
    focus('busy');
    busy.parse();
    clock.advance(0);
    expect(busy.text()).toBe(`${flood}tail`);
    busyLane.write('now', () => {});
    expect(busy.writes.at(-1)).toBe('now');
  });

  it('holds nothing when every terminal is unfocused but still hands everything over', () => {
    const { busy, busyLane, typed, typedLane, turn } = setup(null);
    busyLane.write('one', () => {});
    typedLane.write('two', () => {});
    expect(typed.writes).toEqual([]);
    turn();
    expect(busy.text()).toBe('one');
    expect(typed.text()).toBe('two');
  });

  it('drops what it holds once disposed and writes nothing more', () => {
    const { clock, busy, busyLane } = setup();
    busyLane.write(text(3 * SLICE, 'y'), () => {});
    busyLane.dispose();
    clock.advance(100);
    busyLane.write('late', () => {});
    clock.advance(100);
    expect(busy.writes).toEqual([]);
  });
});

describe('flow control through the turns', () => {
  it('holds the session back while its held output is above the high mark, and lets it go once parsed below the low one', async () => {
    const { busy, busyLane, turn } = setup();
    const pacer = new WritePacer(busyLane, 4 * SLICE, SLICE);
    const messages = Array.from({ length: 12 }, (_, n) => text(SLICE / 2, String.fromCharCode(97 + n)));
    let holder: Promise<void> | undefined;
    for (const message of messages) holder = pacer.write(message) ?? holder;
    await Promise.resolve(); // the pacer's batch goes to the lane at the end of the task
    expect(holder).toBeInstanceOf(Promise);
    let released = false;
    void holder!.then(() => (released = true));
    const pendingAtRelease: number[] = [];
    for (let n = 0; n < 20 && !released; n++) {
      turn();
      await Promise.resolve();
      if (released) pendingAtRelease.push(pacer.pending);
    }
    expect(released).toBe(true);
    expect(pendingAtRelease[0]).toBeLessThanOrEqual(SLICE);
    for (let n = 0; n < 20; n++) turn();
    expect(busy.text()).toBe(messages.join(''));
    expect(pacer.pending).toBe(0);
  });
});
