// The UI store: find bar focus token, the one pending question, the modal-open test.
import { describe, expect, it } from 'vitest';
import { createUiStore, isModalOpen } from '../../../src/stores/ui';

const request = (title: string) => ({ title, message: 'm', confirmLabel: 'ok', cancelLabel: 'no' });

describe('ui store', () => {
  it('raises the focus token on every request to open the find bar', () => {
    const store = createUiStore();
    const seen: Array<[boolean, number]> = [];
    store.subscribe((s) => seen.push([s.searchOpen, s.searchFocusToken]));
    store.getState().openSearch();
    store.getState().openSearch();
    expect(seen).toEqual([[true, 1], [true, 2]]);
  });

  it('answers a pending question with false when a second one is asked', async () => {
    const store = createUiStore();
    const first = store.getState().askConfirm(request('one'));
    const second = store.getState().askConfirm(request('two'));
    await expect(first).resolves.toBe(false);
    expect(store.getState().confirm?.title).toBe('two');
    store.getState().answerConfirm(true);
    await expect(second).resolves.toBe(true);
    expect(store.getState().confirm).toBeNull();
  });

  it('answers only once', async () => {
    const store = createUiStore();
    const answer = store.getState().askConfirm(request('one'));
    const pending = store.getState().confirm!;
    store.getState().answerConfirm(false);
    pending.settle(true);
    await expect(answer).resolves.toBe(false);
    store.getState().answerConfirm(true);
  });

  it.each([
    [{ settingsOpen: false, confirm: null }, false],
    [{ settingsOpen: true, confirm: null }, true],
    [{ settingsOpen: false, confirm: { ...request('x'), id: 1, settle() {} } }, true],
  ])('modal open for %j is %s', (state, expected) => {
    expect(isModalOpen(state)).toBe(expected);
  });
});
