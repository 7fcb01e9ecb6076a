// The cursor's on and off phases under fake timers, as a class on the cursor's element.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CursorPhase, OFF_CLASS } from '../../../src/terminal/cursorPhase';

describe('cursor phase', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('alternates the phases while blinking, starts again from on, and stops with the cursor shown', () => {
    // The widget's element with the blinking cursor in one of its rows.
    const element = document.createElement('div');
    element.innerHTML = '<div class="xterm-rows"><div><span class="xterm-cursor xterm-cursor-blink">$</span></div></div>';
    const phase = new CursorPhase(element, 500);
    let cursor = element.querySelector('.xterm-cursor') as HTMLElement;
    const off = () => cursor.classList.contains(OFF_CLASS);
    phase.set(true);
    expect(off()).toBe(false);
    vi.advanceTimersByTime(500);
    expect(off()).toBe(true);
    vi.advanceTimersByTime(500);
    expect(off()).toBe(false);
    vi.advanceTimersByTime(500);
    expect(off()).toBe(true);
    phase.set(true); // typing: shown at once, a whole on phase before it goes again
    expect(off()).toBe(false);
    // The widget redrew the cursor's row meanwhile: the phase goes on with the new cursor.
    cursor.outerHTML = '<span class="xterm-cursor xterm-cursor-blink">$</span>';
    cursor = element.querySelector('.xterm-cursor') as HTMLElement;
    vi.advanceTimersByTime(499);
    expect(off()).toBe(false);
    vi.advanceTimersByTime(1);
    expect(off()).toBe(true);
    phase.set(false);
    expect(off()).toBe(false);
    vi.advanceTimersByTime(5000);
    expect(off()).toBe(false);
    phase.set(true);
    phase.dispose();
    vi.advanceTimersByTime(5000);
    expect(off()).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
  });
});
