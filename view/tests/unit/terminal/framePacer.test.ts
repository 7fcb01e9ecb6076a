// Frame pacing under a clock moved by hand: requests outside a burst draw at once, the first
// after a quiet spell also in the same task, a flood draws at most once a hold and always its
// end, and nothing draws once disposed.
import { describe, expect, it } from 'vitest';
import { BURST_BYTES, FramePacer, HOLD_MS, QUIET_MS, WINDOW_MS } from '../../../src/terminal/framePacer';
import { manualClock } from './manualClock';

function setup() {
  const clock = manualClock();
  const draws: Array<{ at: number; start: number; end: number; redrawOnly: boolean }> = [];
  const pacer = new FramePacer((start, end, redrawOnly) => draws.push({ at: clock.now(), start, end, redrawOnly }), clock);
  return { clock, draws, pacer };
}

describe('frame pacing during bursts', () => {
  it('draws every request at once outside a burst, as when typing or after a short command', () => {
    const { clock, draws, pacer } = setup();
    for (let i = 0; i < 20; i++) {
      pacer.wrote(i === 5 ? BURST_BYTES / 2 : 3); // a command's screenful or two stays under the mark
      pacer.refresh(4, 4, false);
      expect(draws).toHaveLength(i + 1);
      clock.advance(30);
    }
  });

  it('draws a flood at most once a hold, gathering the rows asked for, and always draws the end', () => {
    const { clock, draws, pacer } = setup();
    // One second of output: 16 KiB and a redraw request every 4 ms.
    for (let t = 0; t < 1000; t += 4) {
      pacer.wrote(16 * 1024);
      pacer.refresh(t % 8 === 0 ? 0 : 30, 34, t % 8 !== 0);
      clock.advance(4);
    }
    // Until BURST_BYTES have come, every request is drawn; from then on once a hold.
    const first = BURST_BYTES / (16 * 1024) - 1;
    expect(draws.slice(0, first).map((d) => d.at)).toEqual([1000, 1004, 1008]);
    const paced = draws.slice(first);
    const during = draws.length;
    expect(paced.length).toBeGreaterThanOrEqual(1000 / HOLD_MS - 1);
    expect(paced.length).toBeLessThanOrEqual(1000 / HOLD_MS + 1);
    for (let i = 1; i < paced.length; i++) expect(paced[i].at - paced[i - 1].at).toBeGreaterThanOrEqual(HOLD_MS);
    // Held requests are drawn as one: the widest range, and new output is not a redraw only.
    expect(paced.slice(1).every((d) => d.start === 0 && d.end === 34 && !d.redrawOnly)).toBe(true);

    // The last requests of the flood are drawn within a hold, with no further request.
    pacer.refresh(34, 34, false);
    clock.advance(HOLD_MS);
    expect(draws.length).toBeGreaterThan(during);
    const settled = draws.length;
    clock.advance(10 * HOLD_MS);
    expect(draws).toHaveLength(settled);
  });

  it('lets a held frame go at the first request after the burst, and draws nothing once disposed', () => {
    const { clock, draws, pacer } = setup();
    pacer.wrote(BURST_BYTES);
    pacer.refresh(0, 34, false); // the first frame of a burst is drawn
    clock.advance(60);
    pacer.wrote(BURST_BYTES); // the burst goes on until WINDOW_MS after this
    clock.advance(HOLD_MS - 60);
    pacer.refresh(0, 34, false); // a hold after the last draw: drawn
    clock.advance(20);
    pacer.refresh(5, 5, false); // held until the next hold ends...
    expect(draws).toHaveLength(2);
    clock.advance(60 + WINDOW_MS - HOLD_MS - 20 + 10);
    pacer.refresh(6, 6, true); // ...or until a request comes once the output stopped
    expect(draws).toHaveLength(3);
    expect(draws[2]).toMatchObject({ start: 5, end: 6, redrawOnly: false });

    pacer.wrote(BURST_BYTES);
    pacer.refresh(0, 34, false); // held behind the draw just made
    pacer.dispose();
    clock.advance(10 * HOLD_MS);
    pacer.refresh(0, 34, false);
    expect(draws).toHaveLength(3);
  });

  it('draws the first output after a quiet spell in the same task, and output that keeps coming at the frames', () => {
    const clock = manualClock();
    const log: string[] = [];
    const pacer = new FramePacer((start, end) => log.push(`frame ${start}-${end}`), clock, () => log.push('now'));
    pacer.refresh(0, 34, false); // the terminal's first draw: at the frame
    expect(log).toEqual(['frame 0-34']);
    clock.advance(QUIET_MS);
    log.length = 0;
    pacer.wrote(1); // a key's echo
    pacer.refresh(3, 3, false);
    expect(log).toEqual(['frame 3-3', 'now']);
    clock.advance(QUIET_MS - 1); // more output within a frame: the next frame draws it
    pacer.refresh(3, 4, false);
    clock.advance(QUIET_MS - 1);
    pacer.refresh(4, 4, false);
    expect(log).toEqual(['frame 3-3', 'now', 'frame 3-4', 'frame 4-4']);
    clock.advance(QUIET_MS); // quiet again: the next echo is drawn at once
    pacer.refresh(5, 5, false);
    expect(log.slice(-2)).toEqual(['frame 5-5', 'now']);

    // A flood is never drawn out of its holds, nor at the first request after a hold.
    log.length = 0;
    clock.advance(HOLD_MS);
    for (let t = 0; t < 500; t += 4) {
      pacer.wrote(16 * 1024);
      pacer.refresh(0, 34, false);
      clock.advance(4);
    }
    expect(log.filter((entry) => entry === 'now')).toHaveLength(1); // the flood's first request, before it counted as one
    expect(log.length).toBeLessThanOrEqual(1 + 500 / HOLD_MS + 2);
  });
});
