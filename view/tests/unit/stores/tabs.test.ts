// Tab store: titles and counters, activation after closing, wrapping, moving,
// renaming (one notification each), shell titles, restart, a launch's command and title,
// and the close question.
import { describe, expect, it, vi } from 'vitest';
import { createTabStore, type TabRecord } from '../../../src/stores/tabs';
import {
  allowWindowClose,
  closeFlow,
  closeOne,
  closeOthers,
  closeToRight,
  type CloseDeps,
} from '../../../src/stores/tabsClose';
import type { ConfirmRequest } from '../../../src/stores/ui';

function storeWith(profiles = [{ id: 'x', name: 'X' }], defaultId = 'x') {
  const store = createTabStore();
  store.getState().setProfiles(profiles, defaultId);
  return store;
}

function titles(store: ReturnType<typeof createTabStore>) {
  return store.getState().tabs.map((t) => t.title);
}

describe('tab store', () => {
  it('numbers automatic titles per profile and never reuses a number', () => {
    const store = storeWith([
      { id: 'x', name: 'X' },
      { id: 'y', name: 'Y' },
    ]);
    const s = store.getState();
    const [, second] = [s.create(), s.create(), s.create()];
    s.create('y');
    s.create('hidden-one');
    expect(titles(store)).toEqual(['X', 'X 2', 'X 3', 'Y', 'hidden-one']);
    s.close(second);
    s.create();
    expect(titles(store)).toEqual(['X', 'X 3', 'Y', 'hidden-one', 'X 4']);
    expect(store.getState().activeId).toBe(store.getState().tabs[4].id);
  });

  it.each(['constructor', 'toString', '__proto__'])('numbers tabs of a profile with id %s like any other', (id) => {
    const store = storeWith([{ id, name: 'Named' }], id);
    const s = store.getState();
    s.create();
    s.create();
    expect(titles(store)).toEqual(['Named', 'Named 2']);
  });

  it('builds records as plain values with unique ids', () => {
    const store = storeWith();
    const id = store.getState().create(null, '/tmp');
    const other = store.getState().create();
    const [tab, second] = store.getState().tabs;
    expect(tab).toMatchObject({
      id,
      profileId: 'x',
      cwd: '/tmp',
      defaultTitle: 'X',
      title: 'X',
      titleLocked: false,
      status: 'starting',
      exitCode: null,
      sessionId: null,
      generation: 0,
    });
    expect(id).toMatch(/^tab-[0-9a-z]+-\d+$/);
    expect(other).not.toBe(id);
    expect('cwd' in second).toBe(false);
  });

  it.each([
    // [tabs, active index, closed index, expected active index afterwards (null = none)]
    { name: 'middle active -> right neighbour', n: 3, active: 1, closed: 1, expected: 1 },
    { name: 'last active -> new last', n: 3, active: 2, closed: 2, expected: 1 },
    { name: 'only tab -> none', n: 1, active: 0, closed: 0, expected: null },
    { name: 'inactive closed -> active kept', n: 3, active: 2, closed: 0, expected: 1 },
  ])('close: $name', ({ n, active, closed, expected }) => {
    const store = storeWith();
    for (let i = 0; i < n; i++) store.getState().create();
    const ids = store.getState().tabs.map((t) => t.id);
    store.getState().activate(ids[active]);
    store.getState().close(ids[closed]);
    const { tabs, activeId } = store.getState();
    expect(tabs).toHaveLength(n - 1);
    expect(activeId).toBe(expected === null ? null : tabs[expected].id);
  });

  it('closing ends renaming of that tab and ignores unknown ids', () => {
    const store = storeWith();
    const id = store.getState().create();
    store.getState().startRename(id);
    const before = store.getState();
    store.getState().close('nope');
    expect(store.getState()).toBe(before);
    store.getState().close(id);
    expect(store.getState().renamingId).toBeNull();
  });

  it.each([
    { from: 2, step: 1, expected: 0 },
    { from: 0, step: -1, expected: 2 },
    { from: 1, step: 1, expected: 2 },
  ])('activateRelative wraps: $from by $step -> $expected', ({ from, step, expected }) => {
    const store = storeWith();
    for (let i = 0; i < 3; i++) store.getState().create();
    const ids = store.getState().tabs.map((t) => t.id);
    store.getState().activateIndex(from);
    store.getState().activateRelative(step);
    expect(store.getState().activeId).toBe(ids[expected]);
  });

  it.each([
    { name: 'first left', active: 0, step: -1, order: [0, 1, 2] },
    { name: 'last right', active: 2, step: 1, order: [0, 1, 2] },
    { name: 'first right', active: 0, step: 1, order: [1, 0, 2] },
  ])('moveActive: $name', ({ active, step, order }) => {
    const store = storeWith();
    for (let i = 0; i < 3; i++) store.getState().create();
    const ids = store.getState().tabs.map((t) => t.id);
    store.getState().activateIndex(active);
    store.getState().moveActive(step);
    expect(store.getState().tabs.map((t) => t.id)).toEqual(order.map((i) => ids[i]));
  });

  it('move clamps the target index', () => {
    const store = storeWith();
    for (let i = 0; i < 3; i++) store.getState().create();
    const ids = store.getState().tabs.map((t) => t.id);
    store.getState().move(ids[0], 99);
    expect(store.getState().tabs.map((t) => t.id)).toEqual([ids[1], ids[2], ids[0]]);
    store.getState().move(ids[0], -5);
    expect(store.getState().tabs.map((t) => t.id)).toEqual(ids);
  });

  it.each([
    { input: '  Build  ', title: 'Build', locked: true },
    { input: '   ', title: 'X', locked: false },
    { input: 'a'.repeat(70), title: 'a'.repeat(60), locked: true },
  ])('rename "$input"', ({ input, title, locked }) => {
    const store = storeWith();
    const id = store.getState().create();
    store.getState().rename(id, 'Earlier');
    store.getState().startRename(id);
    store.getState().rename(id, input);
    expect(store.getState().tabs[0]).toMatchObject({ title, titleLocked: locked });
    expect(store.getState().renamingId).toBeNull();
  });

  it.each([
    { name: 'while its field is open', renaming: true },
    { name: 'with no field open', renaming: false },
  ])('a rename $name notifies the listeners once, with the new title and the field closed', ({ renaming }) => {
    const store = storeWith();
    const id = store.getState().create();
    if (renaming) store.getState().startRename(id);
    const seen: { title: string; renamingId: string | null }[] = [];
    store.subscribe((state) => seen.push({ title: state.tabs[0].title, renamingId: state.renamingId }));
    store.getState().rename(id, 'Build');
    expect(seen).toEqual([{ title: 'Build', renamingId: null }]);
  });

  it('shell titles apply only while no user name is in place', () => {
    const store = storeWith();
    const id = store.getState().create();
    const s = () => store.getState();
    s().setShellTitle(id, '  vim  ');
    expect(s().tabs[0].title).toBe('vim');
    s().setShellTitle(id, '   ');
    expect(s().tabs[0].title).toBe('vim');
    s().rename(id, 'Mine');
    s().setShellTitle(id, 'htop');
    expect(s().tabs[0].title).toBe('Mine');
    s().rename(id, '');
    s().setShellTitle(id, 'htop');
    expect(s().tabs[0]).toMatchObject({ title: 'htop', defaultTitle: 'X', titleLocked: false });
  });

  it.each([
    { name: 'user-named keeps its name', named: true, title: 'Mine' },
    { name: 'unnamed shows its automatic title', named: false, title: 'X' },
  ])('restart: $name', ({ named, title }) => {
    const store = storeWith();
    const id = store.getState().create();
    const s = () => store.getState();
    if (named) s().rename(id, 'Mine');
    s().setShellTitle(id, 'from shell');
    s().setRunning(id, 'sess');
    s().setExited(id, 3);
    expect(s().tabs[0]).toMatchObject({ status: 'exited', exitCode: 3, sessionId: null });
    s().restart(id);
    expect(s().tabs[0]).toMatchObject({
      title,
      status: 'starting',
      exitCode: null,
      sessionId: null,
      generation: 1,
    });
  });

  it('restore opens the kept tabs in order, taking back their sessions, with their titles and the active one', () => {
    const store = storeWith([
      { id: 'x', name: 'X' },
      { id: 'y', name: 'Y' },
    ]);
    const kept = (sessionId: string, profileId: string, title: string | null, titleLocked = false, cwd: string | null = null, command: string[] | null = null) =>
      ({ sessionId, profileId, cwd, title, titleLocked, command });
    store.getState().restore(
      [kept('a', 'x', 'top', false, '/srv', ['top']), kept('b', 'y', 'Mine', true), kept('c', 'x', null), kept('d', 'x', '  ')],
      'b',
    );
    const s = () => store.getState();
    expect(s().tabs.map(({ title, titleLocked, attachTo, cwd, command, status, sessionId }) => ({ title, titleLocked, attachTo, cwd, command, status, sessionId }))).toEqual([
      { title: 'top', titleLocked: false, attachTo: 'a', cwd: '/srv', command: ['top'], status: 'starting', sessionId: null },
      { title: 'Mine', titleLocked: true, attachTo: 'b', cwd: undefined, command: undefined, status: 'starting', sessionId: null },
      { title: 'X 2', titleLocked: false, attachTo: 'c', cwd: undefined, command: undefined, status: 'starting', sessionId: null },
      { title: 'X 3', titleLocked: false, attachTo: 'd', cwd: undefined, command: undefined, status: 'starting', sessionId: null },
    ]);
    expect(s().activeId).toBe(s().tabs[1].id);
    // Later tabs number on from the restored ones; a restart starts a shell of its own.
    s().create();
    expect(s().tabs[4].title).toBe('X 4');
    s().restart(s().tabs[0].id);
    expect(s().tabs[0].attachTo).toBeUndefined();
    // Without a known active session the first restored tab is active; nothing kept, nothing opens.
    const other = storeWith();
    other.getState().restore([kept('a', 'x', null), kept('b', 'x', null)], 'gone');
    expect(other.getState().activeId).toBe(other.getState().tabs[0].id);
    other.getState().restore([], null);
    expect(other.getState().tabs).toHaveLength(2);
  });

  it('ensureOne creates only when empty', () => {
    const store = createTabStore();
    store.getState().ensureOne('/srv');
    store.getState().ensureOne('/other');
    expect(store.getState().tabs).toHaveLength(1);
    expect(store.getState().tabs[0]).toMatchObject({ profileId: 'powershell', title: 'powershell', cwd: '/srv' });
  });

  it.each([
    { name: 'nothing', launch: {}, title: 'X', locked: false, command: undefined },
    { name: 'nulls', launch: { command: null, title: null }, title: 'X', locked: false, command: undefined },
    { name: 'a command', launch: { command: ['htop', '-d', '5'] }, title: 'X', locked: false, command: ['htop', '-d', '5'] },
    { name: 'an empty command', launch: { command: [] }, title: 'X', locked: false, command: undefined },
    { name: 'a title', launch: { title: '  Build  ' }, title: 'Build', locked: true, command: undefined },
    { name: 'a blank title', launch: { title: '   ' }, title: 'X', locked: false, command: undefined },
    { name: 'a long title', launch: { title: 'é'.repeat(70) }, title: 'é'.repeat(60), locked: true, command: undefined },
    { name: 'both', launch: { command: ['make'], title: 'Make' }, title: 'Make', locked: true, command: ['make'] },
  ])("a launch's tab with $name", ({ launch, title, locked, command }) => {
    const store = storeWith();
    const s = () => store.getState();
    const id = s().create(null, '/srv', launch);
    expect(s().tabs[0]).toMatchObject({ title, titleLocked: locked, defaultTitle: 'X', cwd: '/srv' });
    expect(s().tabs[0].command).toEqual(command);
    // A given title is a name the user gave: the shell's titles do not replace it, a
    // restart keeps it and the command, and clearing the name brings the automatic title.
    s().setShellTitle(id, 'from shell');
    s().restart(id);
    expect(s().tabs[0]).toMatchObject({ title: locked ? title : 'X', generation: 1 });
    expect(s().tabs[0].command).toEqual(command);
    s().rename(id, '');
    expect(s().tabs[0]).toMatchObject({ title: 'X', titleLocked: false });
    // The numbering counts a launch's tab like any other.
    s().ensureOne(null, { title: 'ignored' });
    s().create();
    expect(titles(store)).toEqual(['X', 'X 2']);
  });
});

// A stand-in for the host's running-process answer and the confirm dialog.
function fakeDeps(running: Record<string, boolean | 'fail' | undefined>, answer: boolean, confirm = true) {
  const asked: ConfirmRequest[] = [];
  const deps: CloseDeps = {
    confirmCloseRunning: () => confirm,
    hasRunningProcess: vi.fn(async (sid: string) => {
      if (running[sid] === 'fail') throw new Error('sessão de terminal não encontrada: ' + sid);
      return running[sid] === true;
    }),
    askConfirm: vi.fn(async (request: ConfirmRequest) => {
      asked.push(request);
      return answer;
    }),
    t: (key, values) => (values ? `${key} ${JSON.stringify(values)}` : key),
    focusActiveTerminal: vi.fn(),
  };
  return { deps, asked };
}

function fourTabs() {
  const store = storeWith();
  const ids = [0, 1, 2, 3].map(() => store.getState().create());
  ids.forEach((id, i) => store.getState().setRunning(id, `s${i}`));
  return { store, ids };
}

describe('close flow', () => {
  it('asks once for four tabs of which two run programs; Cancel closes none', async () => {
    const { store, ids } = fourTabs();
    const { deps, asked } = fakeDeps({ s1: true, s3: true, s2: 'fail' }, false);
    await closeFlow(store, ids, deps);
    expect(asked).toEqual([
      {
        title: 'closeConfirm.title',
        message: 'closeConfirm.messageMany {"count":2}',
        confirmLabel: 'closeConfirm.confirm',
        cancelLabel: 'closeConfirm.cancel',
      },
    ]);
    expect(store.getState().tabs).toHaveLength(4);
    expect(deps.focusActiveTerminal).toHaveBeenCalled();
  });

  it('names the one running tab and closes on yes', async () => {
    const { store, ids } = fourTabs();
    store.getState().rename(ids[1], 'Build');
    const { deps, asked } = fakeDeps({ s1: true }, true);
    await closeOthers(store, ids[0], deps);
    expect(asked.map((q) => q.message)).toEqual(['closeConfirm.message {"name":"Build"}']);
    expect(store.getState().tabs.map((t) => t.id)).toEqual([ids[0]]);
    expect(store.getState().activeId).toBe(ids[0]);
  });

  it('makes no host call when confirmCloseRunning is off', async () => {
    const { store, ids } = fourTabs();
    const { deps } = fakeDeps({ s0: true }, false, false);
    await closeOne(store, ids[0], deps);
    expect(deps.hasRunningProcess).not.toHaveBeenCalled();
    expect(deps.askConfirm).not.toHaveBeenCalled();
    expect(store.getState().tabs).toHaveLength(3);
  });

  it('does not ask about tabs without a session', async () => {
    const store = storeWith();
    const id = store.getState().create();
    const { deps } = fakeDeps({}, false);
    await closeOne(store, id, deps);
    expect(deps.hasRunningProcess).not.toHaveBeenCalled();
    expect(store.getState().tabs).toHaveLength(0);
  });

  it('closes the tabs to the right and activates the given tab', async () => {
    const { store, ids } = fourTabs();
    store.getState().activate(ids[3]);
    const { deps } = fakeDeps({}, false);
    await closeToRight(store, ids[1], deps);
    expect(store.getState().tabs.map((t) => t.id)).toEqual(ids.slice(0, 2));
    expect(store.getState().activeId).toBe(ids[1]);
  });

  it.each([
    { name: 'close other tabs', run: closeOthers },
    { name: 'close tabs to the right', run: closeToRight },
    { name: 'close one tab', run: closeOne },
  ])('$name of an unknown tab closes nothing', async ({ run }) => {
    const { store, ids } = fourTabs();
    const { deps } = fakeDeps({}, true);
    await run(store, 'tab-gone', deps);
    expect(store.getState().tabs.map((t) => t.id)).toEqual(ids);
    expect(deps.askConfirm).not.toHaveBeenCalled();
  });

  it('skips tabs that were closed while the question was open', async () => {
    const { store, ids } = fourTabs();
    let answer!: (v: boolean) => void;
    const { deps } = fakeDeps({ s0: true }, true);
    deps.askConfirm = () => new Promise<boolean>((resolve) => (answer = resolve));
    const flow = closeFlow(store, ids.slice(0, 2), deps);
    await vi.waitFor(() => expect(answer).toBeDefined());
    store.getState().close(ids[0]);
    const extra = store.getState().create();
    answer(true);
    await flow;
    expect(store.getState().tabs.map((t: TabRecord) => t.id)).toEqual([ids[2], ids[3], extra]);
  });

  it.each([
    { name: 'nothing running closes at once', running: {}, answer: false, allowed: true, asks: 0 },
    { name: 'Cancel vetoes and refocuses', running: { s2: true }, answer: false, allowed: false, asks: 1 },
    { name: 'Close lets the window go', running: { s2: true }, answer: true, allowed: true, asks: 1 },
  ])('window close: $name', async ({ running, answer, allowed, asks }) => {
    const { store } = fourTabs();
    const { deps, asked } = fakeDeps(running, answer);
    expect(await allowWindowClose(store, deps)).toBe(allowed);
    expect(asked.map((q) => q.title)).toEqual(asks ? ['closeConfirm.windowTitle'] : []);
    expect(store.getState().tabs).toHaveLength(4);
    expect(vi.mocked(deps.focusActiveTerminal).mock.calls.length > 0).toBe(!allowed);
  });
});
