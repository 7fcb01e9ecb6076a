// When a terminal's signal becomes a desktop notification: the command threshold timed
// from the output mark, the user looking at the terminal, the setting, and the rate limit
// per terminal, all on a clock moved by hand.
import { describe, expect, it } from 'vitest';
import { createNotifyRules, NOTIFY_INTERVAL_MS, type NotifyChoices } from '../../../src/app/notificationRules';
import type { TerminalSignal } from '../../../src/terminal/shellSignals';

const mark = (kind: 'prompt' | 'command' | 'output'): TerminalSignal => ({ type: 'mark', mark: { kind } });
const end = (status: number | null): TerminalSignal => ({ type: 'mark', mark: { kind: 'end', status } });
const notify = (body: string, title: string | null = null): TerminalSignal => ({ type: 'notify', title, body });

function rig(choices: Partial<NotifyChoices> = {}) {
  let clock = 1_000;
  const watched = new Set<string>();
  const current: NotifyChoices = { enabled: true, commandSeconds: 10, ...choices };
  const rules = createNotifyRules({ choices: () => current, looking: (id) => watched.has(id), now: () => clock });
  return {
    rules,
    current,
    watched,
    advance: (ms: number) => {
      clock += ms;
    },
    /** Runs a command that prints for `ms` and ends with `status`; the end's decision. */
    command(id: string, ms: number, status: number | null = 0, typingMs = 0) {
      rules.consider(id, mark('prompt'));
      rules.consider(id, mark('command'));
      clock += typingMs;
      rules.consider(id, mark('output'));
      clock += ms;
      return rules.consider(id, end(status));
    },
  };
}

describe('notification rules', () => {
  it.each([
    ['shorter than the threshold', 9_000, 0, 0, null],
    ['exactly the threshold', 10_000, 0, 0, null],
    ['longer, success', 12_400, 0, 0, { kind: 'command', status: 0, seconds: 12 }],
    ['longer, failure', 11_000, 2, 0, { kind: 'command', status: 2, seconds: 11 }],
    ['longer, no status', 11_000, null, 0, { kind: 'command', status: null, seconds: 11 }],
    ['short, after long typing (typing is not counted)', 3_000, 0, 60_000, null],
  ] as const)('a command %s', (_name, ms, status, typing, expected) => {
    expect(rig().command('t1', ms, status, typing)).toEqual(expected);
  });

  it('times nothing without an output mark, and each command from its own output mark', () => {
    const r = rig({ commandSeconds: 2 });
    r.rules.consider('t1', mark('prompt'));
    r.advance(30_000);
    expect(r.rules.consider('t1', end(0))).toBeNull();
    // A second end without a new output mark is not timed from the first command.
    r.rules.consider('t1', mark('output'));
    r.advance(3_000);
    expect(r.rules.consider('t1', end(0))).not.toBeNull();
    r.advance(NOTIFY_INTERVAL_MS);
    expect(r.rules.consider('t1', end(0))).toBeNull();
  });

  it('passes a program’s request on, and ignores the bell and folders', () => {
    const r = rig();
    expect(r.rules.consider('t1', notify('hello'))).toEqual({ kind: 'program', title: null, body: 'hello' });
    r.advance(NOTIFY_INTERVAL_MS);
    expect(r.rules.consider('t1', notify('done', 'build'))).toEqual({ kind: 'program', title: 'build', body: 'done' });
    r.advance(NOTIFY_INTERVAL_MS);
    expect(r.rules.consider('t1', { type: 'bell' })).toBeNull();
    expect(r.rules.consider('t1', { type: 'folder', path: '/tmp' })).toBeNull();
  });

  it('gives none for the terminal the user looks at, nor with notifications off; others still notify', () => {
    const r = rig();
    r.watched.add('t1');
    expect(r.rules.consider('t1', notify('seen'))).toBeNull();
    expect(r.command('t1', 20_000)).toBeNull();
    expect(r.rules.consider('t2', notify('hidden'))).not.toBeNull();
    r.current.enabled = false;
    r.advance(NOTIFY_INTERVAL_MS);
    expect(r.rules.consider('t2', notify('off'))).toBeNull();
    expect(r.command('t2', 20_000)).toBeNull();
    r.current.enabled = true;
    expect(r.rules.consider('t2', notify('on again'))).not.toBeNull();
  });

  it('sends at most one per terminal in any interval; dropped and unseen requests do not extend it', () => {
    const r = rig();
    expect(r.rules.consider('t1', notify('1'))).not.toBeNull();
    r.advance(NOTIFY_INTERVAL_MS - 1);
    expect(r.rules.consider('t1', notify('dropped'))).toBeNull();
    // Another terminal has its own limit.
    expect(r.rules.consider('t2', notify('other'))).not.toBeNull();
    r.advance(1);
    expect(r.rules.consider('t1', notify('2'))).not.toBeNull();
    // A request while the user looks is not sent and so does not count.
    r.advance(NOTIFY_INTERVAL_MS);
    r.watched.add('t1');
    expect(r.rules.consider('t1', notify('seen'))).toBeNull();
    r.watched.delete('t1');
    expect(r.rules.consider('t1', notify('3'))).not.toBeNull();
  });

  it('forgets closed terminals: a new terminal with the same id starts afresh', () => {
    const r = rig({ commandSeconds: 1 });
    expect(r.rules.consider('t1', notify('1'))).not.toBeNull();
    r.rules.consider('t2', mark('output'));
    r.rules.keepOnly(['t3']);
    expect(r.rules.consider('t1', notify('again'))).not.toBeNull();
    r.advance(5_000);
    expect(r.rules.consider('t2', end(0))).toBeNull();
  });
});
