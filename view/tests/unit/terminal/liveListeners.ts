// Test support: counts the DOM event listeners added and not yet removed while it
// watches, so a test can say that a teardown left none behind. They are counted on the
// nodes of a given tree: the window also holds the test environment's own listeners.
import { vi } from 'vitest';

interface Entry {
  target: EventTarget;
  type: string;
  listener: unknown;
  capture: boolean;
}

function captureOf(options: boolean | EventListenerOptions | undefined): boolean {
  return typeof options === 'boolean' ? options : Boolean(options?.capture);
}

/** Starts watching; undone by vi.restoreAllMocks(). */
export function watchListeners() {
  const live: Entry[] = [];
  const add = EventTarget.prototype.addEventListener;
  const remove = EventTarget.prototype.removeEventListener;
  const same = (entry: Entry, target: EventTarget, type: string, listener: unknown, capture: boolean) =>
    entry.target === target && entry.type === type && entry.listener === listener && entry.capture === capture;
  vi.spyOn(EventTarget.prototype, 'addEventListener').mockImplementation(function (this: EventTarget, type, listener, options) {
    const capture = captureOf(options);
    if (listener && !live.some((entry) => same(entry, this, type, listener, capture))) {
      live.push({ target: this, type, listener, capture });
    }
    add.call(this, type, listener, options);
  });
  vi.spyOn(EventTarget.prototype, 'removeEventListener').mockImplementation(function (this: EventTarget, type, listener, options) {
    const capture = captureOf(options);
    const at = live.findIndex((entry) => same(entry, this, type, listener, capture));
    if (at >= 0) live.splice(at, 1);
    remove.call(this, type, listener, options);
  });
  return {
    /** The listeners still in place on root and the nodes in it, as "type on target" for a readable failure. */
    live: (root: Node) =>
      live
        .filter((entry) => entry.target instanceof Node && root.contains(entry.target))
        .map((entry) => `${entry.type} on ${entry.target.constructor.name}`),
  };
}
