// Puts the fake host behind the page's transport before anything else runs.
// "?hold=<command>" holds that command's calls from the start (see FakeHost.hold);
// "?icons" adds one profile per profile icon, and one with an icon nobody knows;
// "?dom" has the terminals drawn by the DOM renderer.
import { installFakeHost } from '../../support/fakeHost';

const query = new URLSearchParams(location.search);

const profile = (id: string, name: string, icon: string) => ({
  id,
  name,
  icon,
  command: '/bin/sh',
  args: [],
  env: {},
  hidden: false,
  source: 'custom' as const,
});

const iconProfiles = ['powershell', 'cmd', 'git', 'terminal', 'sparkles'].map((icon) => profile(icon, `With ${icon}`, icon));

export const host = installFakeHost(window, {
  settings: {
    general: { defaultProfile: 'sh' },
    ...(query.has('dom') ? { terminal: { renderer: 'dom' } } : {}),
    profiles: [profile('sh', 'Shell', 'linux'), ...(query.has('icons') ? iconProfiles : [])],
  },
});

for (const cmd of query.getAll('hold')) host.hold(cmd);
