// The closed-tab stack: last closed first, the cap drops the oldest, and what a closed
// tab leaves behind (a user title only, no launch command).
import { describe, expect, it } from 'vitest';
import { CLOSED_TABS_KEPT, closedTabOf, createClosedTabsStore, type ClosedTab } from '../../../src/stores/closedTabs';
import type { TabRecord } from '../../../src/stores/tabs';

const entry = (n: number): ClosedTab => ({ index: n, profileId: 'bash', scrollback: `screen ${n}` });

const tab = (patch: Partial<TabRecord>): TabRecord => ({
  id: 'tab-1',
  profileId: 'bash',
  defaultTitle: 'Bash 2',
  title: 'Bash 2',
  titleLocked: false,
  status: 'running',
  exitCode: null,
  sessionId: 's1',
  generation: 0,
  ...patch,
});

describe('closed-tab stack', () => {
  it('gives the tabs back last closed first, then nothing', () => {
    const store = createClosedTabsStore();
    for (const n of [1, 2, 3]) store.getState().push(entry(n));
    expect([1, 2, 3, 4].map(() => store.getState().take()?.index ?? null)).toEqual([3, 2, 1, null]);
    expect(store.getState().closed).toEqual([]);
  });

  it(`keeps the ${CLOSED_TABS_KEPT} most recent and forgets older ones`, () => {
    const store = createClosedTabsStore();
    for (let n = 1; n <= CLOSED_TABS_KEPT + 3; n++) store.getState().push(entry(n));
    expect(store.getState().closed.map((e) => e.index)).toEqual(
      Array.from({ length: CLOSED_TABS_KEPT }, (_, i) => i + 4),
    );
    expect(CLOSED_TABS_KEPT).toBeGreaterThanOrEqual(10);
  });

  it('notifies once for each push and each take, and not for a take from an empty stack', () => {
    const store = createClosedTabsStore(2);
    let notified = 0;
    store.subscribe(() => (notified += 1));
    store.getState().push(entry(1));
    store.getState().take();
    store.getState().take();
    expect(notified).toBe(2);
  });

  it.each([
    ['an automatic title is not kept', {}, { index: 2, profileId: 'bash', scrollback: 'x' }],
    ['a shell title is not kept', { title: 'vim notes.txt' }, { index: 2, profileId: 'bash', scrollback: 'x' }],
    [
      'a user title and the folder are kept',
      { title: 'logs', titleLocked: true, cwd: '/tmp' },
      { index: 2, profileId: 'bash', cwd: '/tmp', title: 'logs', scrollback: 'x' },
    ],
    [
      'a launch command is not kept: a new shell starts',
      { command: ['htop'], cwd: '/srv' },
      { index: 2, profileId: 'bash', cwd: '/srv', scrollback: 'x' },
    ],
  ])('%s', (_name, patch, expected) => {
    expect(closedTabOf(tab(patch), 2, 'x')).toEqual(expected);
  });
});
