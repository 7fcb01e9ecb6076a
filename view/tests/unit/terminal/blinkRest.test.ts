// The blink rest under fake timers: a blinking cursor rests after a while without typing
// or output, blinks again at the next, and follows the blink setting.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BlinkRest } from '../../../src/terminal/blinkRest';

describe('cursor blink rest', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('stops blinking after the rest time without activity and blinks again on the next', () => {
    const set: boolean[] = [];
    const rest = new BlinkRest(true, (on) => set.push(on), 1000);
    expect(set).toEqual([true]);
    vi.advanceTimersByTime(999);
    rest.activity(); // typing or output starts the rest time anew
    vi.advanceTimersByTime(999);
    expect(set).toEqual([true]);
    vi.advanceTimersByTime(1);
    expect(set).toEqual([true, false]);
    rest.activity();
    expect(set).toEqual([true, false, true]);
    rest.dispose();
    vi.advanceTimersByTime(5000);
    expect(set).toEqual([true, false, true]);
  });

  it('follows the setting: off stays off whatever happens, on blinks at once', () => {
    const set: boolean[] = [];
    const rest = new BlinkRest(false, (on) => set.push(on), 1000);
    rest.activity();
    vi.advanceTimersByTime(5000);
    expect(set).toEqual([]);
    rest.setWanted(true);
    expect(set).toEqual([true]);
    rest.setWanted(false);
    vi.advanceTimersByTime(5000);
    expect(set).toEqual([true, false]);
  });
});
