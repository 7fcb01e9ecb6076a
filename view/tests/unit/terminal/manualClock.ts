// A clock for the pacing rules' tests: time moves only when the test says, and the timers
// due by then fire in order as it passes them.
import type { FrameClock } from '../../../src/terminal/framePacer';

/** A clock the test moves by hand; timers fire as it passes them. */
export function manualClock() {
  let time = 1000;
  let timers: Array<{ at: number; callback: () => void; id: number }> = [];
  let nextId = 1;
  const clock: FrameClock & { advance(ms: number): void } = {
    now: () => time,
    setTimeout(callback, ms) {
      const id = nextId++;
      timers.push({ at: time + ms, callback, id });
      return id;
    },
    clearTimeout(handle) {
      timers = timers.filter((t) => t.id !== handle);
    },
    advance(ms) {
      const end = time + ms;
      for (;;) {
        const due = timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at)[0];
        if (!due) break;
        timers = timers.filter((t) => t !== due);
        time = Math.max(time, due.at);
        due.callback();
      }
      time = end;
    },
  };
  return clock;
}
