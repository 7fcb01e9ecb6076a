// The key trace: off unless the host flagged the page; on, steps are stamped on the wall
// clock and reach the host together in one message once the page has been quiet.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostMessage } from '../../../src/bridge/wire';

async function freshTrace(flagged: boolean) {
  vi.resetModules();
  const w = window as unknown as { __tevraKeyTrace?: boolean };
  if (flagged) w.__tevraKeyTrace = true;
  else delete w.__tevraKeyTrace;
  const trace = await import('../../../src/bridge/keyTrace');
  const posted: HostMessage[] = [];
  trace.installKeyTrace(window, { post: (message) => posted.push(message) });
  return { trace, posted };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  delete (window as unknown as { __tevraKeyTrace?: boolean }).__tevraKeyTrace;
});

describe('key trace', () => {
  it('posts nothing and stamps nothing when the host did not ask for it', async () => {
    const { trace, posted } = await freshTrace(false);
    trace.traceStep('deliver');
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'k' }));
    vi.advanceTimersByTime(10 * 1000);
    expect(trace.keyTraceOn()).toBe(false);
    expect(posted).toEqual([]);
  });

  it('sends every step in order in one message once the page is quiet', async () => {
    const { trace, posted } = await freshTrace(true);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'k' }));
    trace.traceStep('post pty_write');
    vi.advanceTimersByTime(trace.SEND_AFTER_MS - 1);
    trace.traceStep('deliver output');
    vi.advanceTimersByTime(trace.SEND_AFTER_MS - 1);
    expect(posted).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(posted).toHaveLength(1);
    const [message] = posted;
    expect(message.cmd).toBe(trace.TRACE_COMMAND);
    expect(message.id).toBe(0);
    const steps = message.args as Array<[number, string]>;
    expect(steps.map(([, step]) => step)).toEqual(['keydown', 'post pty_write', 'deliver output']);
    // Wall-clock stamps, in the order they were taken.
    const wall = performance.timeOrigin + performance.now();
    for (const [at] of steps) expect(Math.abs(at - wall)).toBeLessThan(60 * 1000);
    expect(steps.map(([at]) => at)).toEqual([...steps.map(([at]) => at)].sort((a, b) => a - b));
  });
});
