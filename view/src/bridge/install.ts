// Installs the page's one transport: the host's delivery function (and the transport) on
// window.__tevra, and, inside the app (the host's message handler exists), the window's
// close request, the drag regions and the ready notice, in that order.
import { installDragRegions } from './dragRegions';
import { installKeyTrace } from './keyTrace';
import { createWindowApi, type WindowApi } from './window';
import { type Entry, MESSAGE_HANDLER, Transport, webkitPort } from './wire';

export interface Bridge {
  transport: Transport;
  window: WindowApi;
}

/** True when the page runs inside the app (the host's message handler exists). */
export function hasHost(win: Window): boolean {
  const w = win as unknown as { webkit?: { messageHandlers?: Record<string, unknown> } };
  return Boolean(w.webkit?.messageHandlers?.[MESSAGE_HANDLER]);
}

export function installBridge(win: Window): Bridge {
  const port = webkitPort(win);
  const transport = new Transport(port);
  const window = createWindowApi(transport);
  // The transport and the window are there for automation too: end-to-end tests call host
  // and window commands with them.
  (win as unknown as { __tevra: { deliver(batch: Entry[]): void; transport: Transport; window: WindowApi } }).__tevra = {
    deliver: (batch) => transport.deliver(batch),
    transport,
    window,
  };
  if (hasHost(win)) {
    installKeyTrace(win, port);
    void window.listenCloseRequested();
    installDragRegions(win.document, window);
    transport.ready();
  }
  return { transport, window };
}
