// The record of the tabs sent to the host: tabs with a session (or one being taken back)
// in order with their titles and the active one, sent at once and on every change of
// it, never twice the same, and not after stopping; a failed send is reported.
import { describe, expect, it, vi } from 'vitest';
import { recordTabs } from '../../../src/app/recordTabs';
import { createTabStore } from '../../../src/stores/tabs';

function store() {
  const tabs = createTabStore();
  tabs.getState().setProfiles([{ id: 'x', name: 'X' }], 'x');
  return tabs;
}

describe('recordTabs', () => {
  it('sends the tabs with sessions, in order, whenever that record changes', () => {
    const tabs = store();
    const s = () => tabs.getState();
    const record = vi.fn(async () => {});
    const first = s().create(null, '/srv');
    const stop = recordTabs(tabs, record, vi.fn());
    expect(record.mock.calls).toEqual([[[], null]]);

    s().setRunning(first, 's1');
    s().restore([{ sessionId: 's2', profileId: 'x', cwd: null, title: 'kept', titleLocked: true, command: null }], 's2');
    s().startRename(first); // not part of the record: nothing sent
    s().move(s().tabs[1].id, 0);
    expect(record.mock.calls.slice(1)).toEqual([
      [[{ sessionId: 's1', profileId: 'x', cwd: '/srv', title: 'X', titleLocked: false, command: null }], 's1'],
      [
        [
          { sessionId: 's1', profileId: 'x', cwd: '/srv', title: 'X', titleLocked: false, command: null },
          { sessionId: 's2', profileId: 'x', cwd: null, title: 'kept', titleLocked: true, command: null },
        ],
        's2',
      ],
      [
        [
          { sessionId: 's2', profileId: 'x', cwd: null, title: 'kept', titleLocked: true, command: null },
          { sessionId: 's1', profileId: 'x', cwd: '/srv', title: 'X', titleLocked: false, command: null },
        ],
        's2',
      ],
    ]);
    stop();
    s().setExited(first, 0);
    expect(record).toHaveBeenCalledTimes(4);
  });

  it('reports a send the host refused', async () => {
    const report = vi.fn();
    recordTabs(store(), () => Promise.reject(new Error('no')), report);
    await vi.waitFor(() => expect(report).toHaveBeenCalledWith(new Error('no')));
  });
});
