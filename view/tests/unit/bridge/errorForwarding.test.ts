// Uncaught errors and unhandled rejections reach the host log once each, at level 5.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installErrorForwarding, rejectionText } from '../../../src/bridge/errorForwarding';
import type { FakeHost } from '../../support/fakeHost';
import { composeTestApp } from '../../support/testApp';

let host: FakeHost;
let stop: () => void;
let log: ReturnType<typeof composeTestApp>['app']['host']['log'];

beforeEach(() => {
  const composed = composeTestApp();
  host = composed.host;
  log = composed.app.host.log;
  stop = installErrorForwarding(window, log);
});
afterEach(() => stop());

function rejection(reason: unknown): Event {
  return Object.assign(new Event('unhandledrejection'), { reason });
}

describe('error forwarding', () => {
  it('sends one level-5 record per uncaught error', async () => {
    window.dispatchEvent(new ErrorEvent('error', { message: 'boom', filename: 'tevra://localhost/assets/index.js', lineno: 12 }));
    await host.whenCalled('log');
    expect(host.logs).toEqual([{ level: 5, message: '[ui] boom (tevra://localhost/assets/index.js:12)' }]);
  });

  it.each([
    [new Error('gone'), '[ui] promessa rejeitada: Error: gone'],
    ['texto', '[ui] promessa rejeitada: texto'],
    [undefined, '[ui] promessa rejeitada: undefined'],
  ])('sends a rejection of %s as %s', async (reason, expected) => {
    window.dispatchEvent(rejection(reason));
    await host.whenCalled('log');
    expect(host.logs).toEqual([{ level: 5, message: expected }]);
  });

  it('turns a reason without a text form into text', () => {
    expect(rejectionText(Object.create(null))).toBe('[ui] promessa rejeitada: [object Object]');
  });

  it('ignores a failing log call and stops when removed', async () => {
    stop();
    const failing = installErrorForwarding(window, () => Promise.reject(new Error('no host')));
    const throwing = installErrorForwarding(window, () => {
      throw new Error('no host');
    });
    window.dispatchEvent(rejection('x'));
    failing();
    throwing();
    stop = installErrorForwarding(window, log);
    stop();
    window.dispatchEvent(rejection('y'));
    expect(host.logs).toEqual([]);
  });
});
