// The one host event the view listens to: "open-tab", sent by a second launch.
import { listen, type Unlisten } from './transport';
import type { OpenTabPayload } from './types';

export const OPEN_TAB_EVENT = 'open-tab';

/** Resolves to the operation that stops listening once the listener is registered. */
export function listenOpenTab(handler: (payload: OpenTabPayload) => void): Promise<Unlisten> {
  return listen<OpenTabPayload>(OPEN_TAB_EVENT, handler);
}
