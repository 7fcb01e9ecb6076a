// A part of the view kept out of the page's first script (its own chunk, fetched with
// import()): loaded when the page asks ahead (after its first frame) or at the part's
// first need, whichever comes first, and mounted from then on. A part asked for while it
// loads mounts once loaded, seeing the state it was asked in; a chunk that fails to load
// is fetched again at the next need, and a failure at a need reaches the log. A failed
// load ahead is not reported: it is a guess (the page may be going away, which ends its
// fetches), and the need after it loads again and reports.
import { type ComponentType, useEffect, useSyncExternalStore } from 'react';
import { reportUncaught } from '../bridge/errorForwarding';

export interface LazyPart<P extends object> {
  /** Fetches the chunk unless it is loaded or loading; settles (never fails) when done.
   * `ahead` marks a load before any need. */
  preload(ahead?: boolean): Promise<void>;
  /** The part's component once loaded, else null. */
  loaded(): ComponentType<P> | null;
  subscribe(listener: () => void): () => void;
}

export function lazyPart<P extends object>(load: () => Promise<ComponentType<P>>): LazyPart<P> {
  let component: ComponentType<P> | null = null;
  let pending: Promise<void> | null = null;
  const listeners = new Set<() => void>();
  return {
    preload(ahead = false) {
      pending ??= load().then(
        (loaded) => {
          component = loaded;
          for (const listener of [...listeners]) listener();
        },
        (error: unknown) => {
          pending = null;
          if (!ahead) reportUncaught(error);
        },
      );
      return pending;
    },
    loaded: () => component,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/**
 * Mounts the part once it is loaded; `needed` (the part is open) loads it now. Until then
 * nothing is shown: the part's own state (in the stores) says what it shows once mounted.
 */
export function LazyMount<P extends object>({ part, needed, props }: { part: LazyPart<P>; needed: boolean; props: P }) {
  const Component = useSyncExternalStore(part.subscribe, part.loaded);
  useEffect(() => {
    if (needed && Component === null) void part.preload();
  }, [needed, Component, part]);
  return Component === null ? null : <Component {...props} />;
}
