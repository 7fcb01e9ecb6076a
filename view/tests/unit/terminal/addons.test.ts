// The widget add-ons of our own (GPU fall-back, cursor blink, frame pacing) over a
// stand-in widget: each does its work while active, and its dispose, given twice, leaves
// no listener, subscription, timer or taken-over method behind.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BLINK_REST_MS } from '../../../src/terminal/blinkRest';
import { CursorBlink } from '../../../src/terminal/cursorBlink';
import { OFF_CLASS, PHASE_MS } from '../../../src/terminal/cursorPhase';
import { BURST_BYTES, type FrameClock } from '../../../src/terminal/framePacer';
import { FramePacing } from '../../../src/terminal/framePacing';
import { GpuFallback, type GpuState } from '../../../src/terminal/gpuFallback';
import { watchListeners } from './liveListeners';

/** A widget stand-in with the members the add-ons take, its subscriptions counted. */
function standIn() {
  const element = document.createElement('div');
  element.innerHTML =
    '<div class="xterm-screen"><canvas></canvas></div>' +
    '<div class="xterm-rows"><div><span class="xterm-cursor xterm-cursor-blink">$</span></div></div>';
  const textarea = document.createElement('textarea');
  element.append(textarea);
  document.body.append(element);
  const subscribers = { data: new Set<() => void>(), parsed: new Set<() => void>() };
  const subscribe = (set: Set<() => void>) => (listener: () => void) => {
    set.add(listener);
    return { dispose: () => set.delete(listener) };
  };
  const loaded: Array<{ dispose(): void }> = [];
  return {
    element,
    textarea,
    options: { cursorBlink: true, theme: { cursor: '#123456' } } as { cursorBlink?: boolean; theme?: { cursor?: string } },
    onData: subscribe(subscribers.data),
    onWriteParsed: subscribe(subscribers.parsed),
    buffer: { active: { type: 'normal' as 'normal' | 'alternate' } },
    loadAddon(renderer: { dispose(): void }) {
      loaded.push(renderer);
    },
    subscribers,
    loaded,
    subscriptions: () => subscribers.data.size + subscribers.parsed.size,
  };
}

let listeners: ReturnType<typeof watchListeners>;
beforeEach(() => {
  vi.useFakeTimers();
  listeners = watchListeners();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

describe('GPU fall-back', () => {
  function gpuContext() {
    const loseContext = vi.fn();
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(
      (kind: string) => (kind === 'webgl2' ? { getExtension: () => ({ loseContext }) } : null) as never,
    );
    return loseContext;
  }

  /** A GPU fall-back loaded into a stand-in, with a listener of its fall-back. */
  function activeGpu() {
    const loseContext = gpuContext();
    const terminal = standIn();
    const renderer = { dispose: vi.fn() };
    const gpu = new GpuFallback(() => renderer);
    const fellBack = vi.fn();
    const unsubscribe = gpu.onFallBack(fellBack);
    gpu.activate(terminal);
    return { loseContext, terminal, renderer, gpu, fellBack, unsubscribe };
  }

  it('drops to the DOM renderer once when its context is lost, keeping the lost context as it is', () => {
    const { loseContext, terminal, renderer, gpu, fellBack } = activeGpu();
    expect(terminal.loaded).toEqual([renderer]);
    expect(gpu.drawing()).toBe(true);
    const canvas = terminal.element.querySelector('canvas')!;
    canvas.dispatchEvent(new Event('webglcontextlost'));
    canvas.dispatchEvent(new Event('webglcontextlost'));
    expect(gpu.drawing()).toBe(false);
    expect(renderer.dispose).toHaveBeenCalledTimes(1);
    expect(fellBack).toHaveBeenCalledTimes(1);
    gpu.dispose();
    gpu.dispose();
    expect(renderer.dispose).toHaveBeenCalledTimes(1);
    expect(loseContext).not.toHaveBeenCalled();
    expect(listeners.live(document)).toEqual([]);
  });

  it('gives its context up when disposed, once, and tells no one that has unsubscribed', () => {
    const { loseContext, renderer, gpu, fellBack, unsubscribe } = activeGpu();
    unsubscribe();
    gpu.dispose();
    gpu.dispose();
    expect(renderer.dispose).toHaveBeenCalledTimes(1);
    expect(loseContext).toHaveBeenCalledTimes(1);
    expect(fellBack).not.toHaveBeenCalled();
    expect(listeners.live(document)).toEqual([]);
  });

  it.each([
    { name: 'a renderer that cannot be made', make: () => { throw new Error('no GPU'); } },
    {
      name: 'a renderer that fails to load and to dispose',
      make: () => ({
        activate() {},
        dispose() {
          throw new Error('half made');
        },
      }),
      load: () => {
        throw new Error('WebGL2 not supported');
      },
    },
  ])('draws with the DOM from the start with $name', ({ make, load }) => {
    gpuContext();
    const terminal = standIn();
    if (load) terminal.loadAddon = load;
    const gpu = new GpuFallback(make);
    expect(() => gpu.activate(terminal)).not.toThrow();
    expect(gpu.drawing()).toBe(false);
    gpu.dispose();
    gpu.dispose();
    expect(listeners.live(document)).toEqual([]);
  });
});

describe('cursor blink', () => {
  /** A GPU state the test switches by hand. */
  function gpuState(drawing: boolean) {
    const fallBacks = new Set<() => void>();
    const state: GpuState & { fallBack(): void; listeners(): number } = {
      drawing: () => drawing,
      onFallBack(listener) {
        fallBacks.add(listener);
        return () => fallBacks.delete(listener);
      },
      fallBack() {
        drawing = false;
        for (const listener of fallBacks) listener();
      },
      listeners: () => fallBacks.size,
    };
    return state;
  }
  const cursor = (terminal: ReturnType<typeof standIn>) => terminal.element.querySelector('.xterm-cursor')!;

  it('steps the DOM cursor only while focused and ends with no timer, listener or subscription', () => {
    const terminal = standIn();
    const gpu = gpuState(false);
    const blink = new CursorBlink(true, gpu);
    blink.activate(terminal);
    expect(terminal.element.style.getPropertyValue('--cursor-phase-off-color')).toBe('#123456');
    vi.advanceTimersByTime(PHASE_MS);
    expect(cursor(terminal).classList.contains(OFF_CLASS)).toBe(false);
    terminal.textarea.focus();
    vi.advanceTimersByTime(PHASE_MS);
    expect(cursor(terminal).classList.contains(OFF_CLASS)).toBe(true);
    // The DOM renderer's own option stays as set: changing it restyles every terminal.
    vi.advanceTimersByTime(BLINK_REST_MS);
    expect(terminal.options.cursorBlink).toBe(true);
    expect(cursor(terminal).classList.contains(OFF_CLASS)).toBe(false);

    blink.dispose();
    blink.dispose();
    expect(vi.getTimerCount()).toBe(0);
    expect(listeners.live(document)).toEqual([]);
    expect(terminal.subscriptions()).toBe(0);
    expect(gpu.listeners()).toBe(0);
    blink.setWanted(false);
    blink.showColour();
    expect(terminal.options.cursorBlink).toBe(true);
  });

  it('lets the GPU renderer blink by its option, and hands over to the phase when it falls back', () => {
    const terminal = standIn();
    const gpu = gpuState(true);
    const blink = new CursorBlink(true, gpu);
    blink.activate(terminal);
    terminal.textarea.focus();
    vi.advanceTimersByTime(0); // the test environment's own focus work
    expect(vi.getTimerCount()).toBe(1); // the rest only: the GPU renderer blinks by itself
    vi.advanceTimersByTime(BLINK_REST_MS);
    expect(terminal.options.cursorBlink).toBe(false);
    for (const wake of terminal.subscribers.data) wake();
    expect(terminal.options.cursorBlink).toBe(true);
    gpu.fallBack();
    vi.advanceTimersByTime(PHASE_MS);
    expect(cursor(terminal).classList.contains(OFF_CLASS)).toBe(true);
    blink.setWanted(false);
    expect(terminal.options.cursorBlink).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
    blink.dispose();
    expect(listeners.live(document)).toEqual([]);
    expect(terminal.subscriptions()).toBe(0);
  });
});

describe('frame pacing', () => {
  const clock: FrameClock = {
    now: () => Date.now(),
    setTimeout: (callback, ms) => setTimeout(callback, ms),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  };

  function renderService() {
    const draws: number[][] = [];
    const refreshRows = function (start: number, end: number) {
      draws.push([start, end]);
    };
    return { service: { refreshRows }, refreshRows, draws };
  }

  it('holds the redraws of a flood, not of the alternate screen, and gives the method back when disposed', () => {
    const terminal = standIn();
    const { service, refreshRows, draws } = renderService();
    const frames = new FramePacing(service, clock);
    frames.activate(terminal);
    expect(service.refreshRows).not.toBe(refreshRows);
    terminal.buffer.active.type = 'alternate';
    frames.wrote('x'.repeat(BURST_BYTES));
    service.refreshRows(0, 1);
    service.refreshRows(0, 1);
    expect(draws).toHaveLength(2);
    terminal.buffer.active.type = 'normal';
    frames.wrote('x'.repeat(BURST_BYTES));
    service.refreshRows(0, 23);
    expect(draws).toHaveLength(2);
    expect(vi.getTimerCount()).toBe(1);

    frames.dispose();
    frames.dispose();
    expect(vi.getTimerCount()).toBe(0);
    expect(service.refreshRows).toBe(refreshRows);
    expect(draws).toHaveLength(2);
    frames.wrote('x'.repeat(BURST_BYTES));
  });

  it('draws a quiet terminal\'s first output through the debouncer at once, its later output at the frame', () => {
    const terminal = standIn();
    const { service, draws } = renderService();
    const debouncer = { refreshes: 0, _innerRefresh() { this.refreshes++; } };
    const paced = { ...service, _renderDebouncer: debouncer };
    const pacing = new FramePacing(paced, clock);
    pacing.activate(terminal);
    paced.refreshRows(0, 23); // the first draw: at the frame
    expect(debouncer.refreshes).toBe(0);
    vi.advanceTimersByTime(1000);
    pacing.wrote('k');
    paced.refreshRows(2, 2);
    expect(draws).toEqual([[0, 23], [2, 2]]);
    expect(debouncer.refreshes).toBe(1);
    paced.refreshRows(2, 3); // the same moment: left to the frame
    expect(debouncer.refreshes).toBe(1);
    pacing.dispose();
  });

  it('leaves the widget drawing every frame where its renderer service is not found', () => {
    const terminal = standIn();
    const frames = new FramePacing(null, clock);
    frames.activate(terminal);
    frames.wrote('x'.repeat(BURST_BYTES));
    frames.dispose();
    frames.dispose();
    expect(vi.getTimerCount()).toBe(0);
  });
});
