// Puts the fake host behind the page's transport before anything else runs.
// "?hold=<command>" holds that command's calls from the start (see FakeHost.hold).
import { installFakeHost } from '../../support/fakeHost';

export const host = installFakeHost(window, {
  settings: {
    general: { defaultProfile: 'sh' },
    profiles: [
      { id: 'sh', name: 'Shell', icon: 'linux', command: '/bin/sh', args: [], env: {}, hidden: false, source: 'custom' },
    ],
  },
});

for (const cmd of new URLSearchParams(location.search).getAll('hold')) host.hold(cmd);
