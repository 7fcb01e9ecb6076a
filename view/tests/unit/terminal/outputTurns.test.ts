// The output turns under tasks run and time moved by hand, and widgets that parse when the
// test says: the focused terminal's output is written at once, the others' a slice at a
// time and only after the last was parsed; while the focused one is in use a slice a turn on
// timers, while it is quiet slice after slice in the task that parsed the last until the
// turn's time is used, then in a posted task behind the others'; nothing is lost, split or reordered, a terminal that becomes focused writes all it holds,
// and the write pacer's watermarks still hold a busy session's acknowledgement back until
// its held output has been parsed.
import { describe, expect, it } from 'vitest';
import { OutputTurns, QUIET_MS, SLICE, TURN_BUDGET_MS, type TurnScheduler } from '../../../src/terminal/outputTurns';
import { WritePacer } from '../../../src/terminal/writePacer';

/** Tasks (posted ones and timers, in one queue) that run when the test says, and a time that
 * moves only when it says. */
function manualTasks() {
  let time = 1000;
  let queue: Array<{ kind: 'posted' | 'timer'; task: () => void }> = [];
  const tasks: TurnScheduler & { spend(ms: number): void; run(): void; queued(): number; kinds(): string[] } = {
    post: (task) => void queue.push({ kind: 'posted', task }),
    later: (task) => void queue.push({ kind: 'timer', task }),
    now: () => time,
    spend: (ms) => void (time += ms),
    /** Runs the tasks queued so far, oldest first (those they queue wait for the next run). */
    run() {
      const due = queue;
      queue = [];
      for (const { task } of due) task();
    },
    queued: () => queue.length,
    kinds: () => queue.map((q) => q.kind),
  };
  return tasks;
}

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
  const clock = manualTasks();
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
      clock.run();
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

  it('while the focused terminal is in use, hands the others\' output over a slice a turn, each next turn a timer once the last slice is parsed', () => {
    const { clock, busy, busyLane, typed, typedLane } = setup();
    typedLane.write('$ ', () => {});
    const flood = text(3 * SLICE + 100, 'y\n');
    busyLane.write(flood, () => {});
    expect(busy.writes).toEqual([]); // its turn is a task of its own
    expect(clock.kinds()).toEqual(['timer']);
    clock.run();
    expect(busy.writes.map((w) => w.length)).toEqual([SLICE]);
    // Not parsed yet: no further slice, whatever the tasks and the time.
    clock.spend(50);
    clock.run();
    expect(busy.writes).toHaveLength(1);
    expect(clock.kinds()).toEqual([]);
    // A key's echo in the focused terminal meanwhile goes straight in.
    typedLane.write('echo', () => {});
    expect(typed.writes).toEqual(['$ ', 'echo']);
    busy.parse();
    expect(busy.writes).toHaveLength(1); // the next slice waits for the next turn
    expect(clock.kinds()).toEqual(['timer']);
    clock.run();
    expect(busy.writes).toHaveLength(2);
    for (let n = 0; n < 5; n++) {
      busy.parse();
      clock.run();
    }
    expect(busy.writes.map((w) => w.length)).toEqual([SLICE, SLICE, SLICE, 100]);
    expect(busy.text()).toBe(flood);
  });

  it('while the focused terminal is quiet, goes on in the task that parsed the last slice until the turn\'s time is used, then waits for a posted task', () => {
    const { clock, busy, busyLane, typed, typedLane } = setup();
    busyLane.write(text(20 * SLICE, 'y\n'), () => {});
    expect(clock.kinds()).toEqual(['posted']);
    clock.run();
    const step = TURN_BUDGET_MS / 4;
    // The turn's time counts from its first slice's parse; each parse after it uses a step.
    busy.parse();
    for (let n = 0; n < 3; n++) {
      clock.spend(step);
      busy.parse();
    }
    expect(busy.writes).toHaveLength(5);
    expect(clock.kinds()).toEqual([]);
    clock.spend(step);
    busy.parse(); // the turn's time is used: nothing more in this task
    expect(busy.writes).toHaveLength(5);
    expect(clock.kinds()).toEqual(['posted']);
    clock.run();
    expect(busy.writes).toHaveLength(6);
    // A new turn: its time counts afresh, however long the wait between.
    clock.spend(100);
    busy.parse();
    expect(busy.writes).toHaveLength(7);
    // Output in the focused terminal goes straight in, and from then on it is in use: a
    // slice a turn, on timers.
    typedLane.write('echo', () => {});
    expect(typed.writes).toEqual(['echo']);
    busy.parse();
    expect(busy.writes).toHaveLength(7);
    expect(clock.kinds()).toEqual(['timer']);
    clock.spend(QUIET_MS - 1);
    clock.run();
    busy.parse();
    expect(busy.writes).toHaveLength(8);
    expect(clock.kinds()).toEqual(['timer']);
    // Quiet again once its last output is long enough ago.
    clock.spend(1);
    clock.run();
    busy.parse();
    expect(busy.writes).toHaveLength(10);
  });

  it('takes the busy terminals in turn, each behind the ones that waited before it', () => {
    const clock = manualTasks();
    const turns = new OutputTurns(() => 'typed', clock);
    const order: string[] = [];
    const widgets = ['one', 'two', 'three'].map((id) => {
      const widget = fakeWidget();
      const lane = turns.lane(id, { write: (data, done) => (order.push(id), widget.write(data, done)) });
      lane.write(text(8 * SLICE, id), () => {});
      return widget;
    });
    // Every second parse uses the turn's whole time, so each turn is two slices: the one its
    // task wrote and the one that follows in the task that parsed it. Then each waits its turn.
    for (let n = 0; n < 3; n++) {
      clock.run();
      for (const widget of widgets) widget.parse();
      clock.spend(TURN_BUDGET_MS);
      for (const widget of widgets) widget.parse();
      expect(clock.queued()).toBe(3);
    }
    expect(order.join(' ')).toBe(Array.from({ length: 6 }, () => 'one two three').join(' '));
    for (let n = 0; n < 10; n++) {
      clock.run();
      for (const widget of widgets) widget.parse();
    }
    widgets.forEach((widget, n) => expect(widget.text()).toBe(text(8 * SLICE, ['one', 'two', 'three'][n])));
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
    clock.run();
    expect(busy.writes).toHaveLength(1);
    focus('busy');
    busy.parse();
    clock.run();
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
    clock.run();
    busyLane.write('late', () => {});
    clock.run();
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
