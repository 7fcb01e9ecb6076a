// The attention rules: when a terminal gathers a mark (off screen only: a hidden tab, or
// a grid cell that is not focused while the window is not), which one it shows, and when
// marks clear (activation, a closed tab), with one notification per change.
import { describe, expect, it, vi } from 'vitest';
import { type AttentionState, createAttentionStore, followTabs, markOf } from '../../../src/stores/attention';
import { createTabStore } from '../../../src/stores/tabs';

function setUp({ grid = false, focused = true } = {}) {
  const tabs = createTabStore();
  tabs.getState().setProfiles([{ id: 'sh', name: 'sh' }], 'sh');
  const ids = [tabs.getState().create(), tabs.getState().create(), tabs.getState().create()];
  tabs.getState().activate(ids[0]!);
  const view = { grid };
  const attention = createAttentionStore({ activeId: () => tabs.getState().activeId, grid: () => view.grid });
  attention.getState().setWindowFocused(focused);
  const stop = followTabs(attention, tabs);
  const mark = (id: string) => markOf(attention.getState().marks[id]);
  return { tabs, ids, view, attention, stop, mark, state: () => attention.getState() };
}

type Event = (state: AttentionState, id: string) => void;
const output: Event = (s, id) => s.output(id);
const bell: Event = (s, id) => s.bell(id);
const ok: Event = (s, id) => s.commandEnded(id, 0);
const noStatus: Event = (s, id) => s.commandEnded(id, null);
const failed: Event = (s, id) => s.commandEnded(id, 2);

describe('attention marks', () => {
  it.each([
    { name: 'output in a hidden tab', grid: false, focused: true, events: [output], expected: 'activity' },
    { name: 'output in a hidden tab, window unfocused', grid: false, focused: false, events: [output], expected: 'activity' },
    { name: 'output in a grid cell while the window has the focus', grid: true, focused: true, events: [output], expected: null },
    { name: 'output in an unfocused grid cell, window unfocused', grid: true, focused: false, events: [output], expected: 'activity' },
    { name: 'the bell in a hidden tab', grid: false, focused: true, events: [bell], expected: 'bell' },
    { name: 'the bell in a grid cell on screen', grid: true, focused: true, events: [bell], expected: null },
    { name: 'the bell in an unfocused grid cell, window unfocused', grid: true, focused: false, events: [bell], expected: 'bell' },
    { name: 'a command that succeeded', grid: false, focused: true, events: [output, ok], expected: 'done' },
    { name: 'a command end without status', grid: false, focused: true, events: [noStatus], expected: 'done' },
    { name: 'a command that failed', grid: false, focused: true, events: [output, failed], expected: 'error' },
    { name: 'an error outranks the bell', grid: false, focused: true, events: [bell, failed, output], expected: 'error' },
    { name: 'the bell outranks a success', grid: false, focused: true, events: [ok, bell], expected: 'bell' },
    { name: 'the last command decides', grid: false, focused: true, events: [failed, ok], expected: 'done' },
    { name: 'a failure in the grid off screen', grid: true, focused: false, events: [failed], expected: 'error' },
    { name: 'a failure in a grid cell on screen', grid: true, focused: true, events: [failed], expected: null },
  ])('$name: $expected', ({ grid, focused, events, expected }) => {
    const { ids, state, mark } = setUp({ grid, focused });
    for (const event of events) event(state(), ids[1]!);
    expect(mark(ids[1]!)).toBe(expected);
    expect(mark(ids[2]!)).toBeNull();
  });

  it.each([
    { grid: false, focused: true },
    { grid: false, focused: false },
    { grid: true, focused: false },
  ])('the active terminal never gathers marks (grid $grid, window focused $focused)', ({ grid, focused }) => {
    const { ids, state, attention } = setUp({ grid, focused });
    for (const event of [output, bell, failed]) event(state(), ids[0]!);
    expect(attention.getState().marks).toEqual({});
    expect(state().onScreen(ids[0]!)).toBe(true);
  });

  it('activating a terminal clears its marks and no other', () => {
    const { tabs, ids, state, mark } = setUp();
    state().output(ids[1]!);
    state().commandEnded(ids[2]!, 1);
    tabs.getState().activate(ids[1]!);
    expect(mark(ids[1]!)).toBeNull();
    expect(mark(ids[2]!)).toBe('error');
    // Now on screen, it gathers nothing; the tab left behind does.
    state().bell(ids[1]!);
    state().output(ids[0]!);
    expect(mark(ids[1]!)).toBeNull();
    expect(mark(ids[0]!)).toBe('activity');
  });

  it('in the grid the marks stay while the window comes back, until the cell is focused', () => {
    const { tabs, ids, state, mark } = setUp({ grid: true, focused: false });
    state().bell(ids[1]!);
    state().setWindowFocused(true);
    expect(mark(ids[1]!)).toBe('bell');
    state().output(ids[2]!);
    expect(mark(ids[2]!)).toBeNull();
    tabs.getState().activate(ids[1]!);
    expect(mark(ids[1]!)).toBeNull();
  });

  it('leaving the grid hides the cells: they gather marks again', () => {
    const { ids, view, state, mark } = setUp({ grid: true, focused: true });
    state().output(ids[1]!);
    expect(mark(ids[1]!)).toBeNull();
    view.grid = false;
    state().output(ids[1]!);
    expect(mark(ids[1]!)).toBe('activity');
  });

  it('a closed tab leaves no marks behind, and a restarted one keeps them', () => {
    const { tabs, ids, state, attention } = setUp();
    state().output(ids[1]!);
    state().bell(ids[2]!);
    tabs.getState().restart(ids[2]!);
    tabs.getState().close(ids[1]!);
    expect(Object.keys(attention.getState().marks)).toEqual([ids[2]]);
  });

  it('notifies once per change and not at all for a mark already there', () => {
    const { ids, state, attention, tabs, stop } = setUp();
    const listener = vi.fn();
    attention.subscribe(listener);
    for (let i = 0; i < 100; i += 1) state().output(ids[1]!);
    state().bell(ids[1]!);
    state().bell(ids[1]!);
    state().setWindowFocused(true);
    tabs.getState().rename(ids[2]!, 'renamed');
    tabs.getState().activate(ids[2]!);
    expect(listener).toHaveBeenCalledTimes(2);
    stop();
    tabs.getState().activate(ids[1]!);
    expect(markOf(attention.getState().marks[ids[1]!])).toBe('bell');
  });
});
