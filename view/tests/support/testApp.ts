// The composed app over the fake host, as main.tsx builds it over the real one.
import { composeApp } from '../../src/app/composeApp';
import { installBridge } from '../../src/bridge/install';
import type { ClipboardAccess } from '../../src/terminal/commands';
import { type FakeHostOptions, installFakeHost } from './fakeHost';

export function composeTestApp(options: FakeHostOptions = {}, clipboard?: ClipboardAccess) {
  const host = installFakeHost(window, options);
  const bridge = installBridge(window);
  const app = composeApp(bridge, clipboard);
  return { host, bridge, app };
}
