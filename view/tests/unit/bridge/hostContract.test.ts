// The fake host against the host's command contract (tests/contract/host_commands.json),
// which the host integration tests run against the real executable: a fake that answers
// differently from the host fails here.
import { describe, expect, it } from 'vitest';
import contract from '../../../../tests/contract/host_commands.json';
import { FakeHost } from '../../support/fakeHost';
import type { Json } from '../../../src/bridge/wire';
import type { Profile } from '../../../src/bridge/types';

interface ContractCall {
  cmd: string;
  args?: Json;
  ok?: Json;
  error?: string;
  keep?: string;
}

const CONFIG_DIR = '/contract/config/TevraTerminal';

function isObject(value: unknown): value is Record<string, Json> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Puts the configuration folder, kept answers and repeated texts into the call's arguments and expected answer. */
function substitute(value: Json, kept: Map<string, Json>): Json {
  if (isObject(value) && '$repeat' in value) return (value.$repeat as string).repeat(value.times as number);
  if (typeof value === 'string') {
    if (value.startsWith('$CONFIG')) return CONFIG_DIR + value.slice('$CONFIG'.length);
    if (value.startsWith('$') && kept.has(value.slice(1))) return kept.get(value.slice(1))!;
    return value;
  }
  if (Array.isArray(value)) return value.map((item) => substitute(item, kept));
  if (isObject(value)) return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, substitute(v, kept)]));
  return value;
}

/** Where actual differs from expected (the contract's matchers applied), or null. */
function mismatch(actual: Json | undefined, expected: Json, at = '$'): string | null {
  if (isObject(expected) && '$pattern' in expected) {
    return typeof actual === 'string' && new RegExp(expected.$pattern as string).test(actual)
      ? null
      : `${at}: ${JSON.stringify(actual)} does not match /${expected.$pattern}/`;
  }
  if (isObject(expected) && '$has' in expected) {
    if (!isObject(actual)) return `${at}: expected an object, got ${JSON.stringify(actual)}`;
    for (const [key, value] of Object.entries(expected.$has as Record<string, Json>)) {
      const problem = mismatch(actual[key], value, `${at}.${key}`);
      if (problem) return problem;
    }
    return null;
  }
  if (isObject(expected) && '$prefix' in expected) {
    if (!Array.isArray(actual)) return `${at}: expected an array, got ${JSON.stringify(actual)}`;
    const prefix = expected.$prefix as Json[];
    if (actual.length < prefix.length) return `${at}: ${actual.length} items, expected at least ${prefix.length}`;
    for (let i = 0; i < actual.length; i += 1) {
      const problem = mismatch(actual[i], i < prefix.length ? prefix[i] : expected.$each, `${at}[${i}]`);
      if (problem) return problem;
    }
    return null;
  }
  if (Array.isArray(expected)) {
    if (!Array.isArray(actual) || actual.length !== expected.length) {
      return `${at}: ${JSON.stringify(actual)} is not ${JSON.stringify(expected)}`;
    }
    for (let i = 0; i < expected.length; i += 1) {
      const problem = mismatch(actual[i], expected[i], `${at}[${i}]`);
      if (problem) return problem;
    }
    return null;
  }
  if (isObject(expected)) {
    if (!isObject(actual)) return `${at}: expected an object, got ${JSON.stringify(actual)}`;
    const keys = new Set([...Object.keys(expected), ...Object.keys(actual)]);
    for (const key of keys) {
      if (!(key in expected) || !(key in actual)) return `${at}: member ${key} only on one side`;
      const problem = mismatch(actual[key], expected[key], `${at}.${key}`);
      if (problem) return problem;
    }
    return null;
  }
  return actual === expected ? null : `${at}: ${JSON.stringify(actual)} is not ${JSON.stringify(expected)}`;
}

type Outcome = { ok: true; value: Json } | { ok: false; error: string };

/** A fake host on its own page stand-in, called at the wire level. */
function startFake(): (cmd: string, args: Json) => Promise<Outcome> {
  const answers = new Map<number, (outcome: Outcome) => void>();
  const page = {
    __tevra: {
      deliver(batch: Array<[string, ...Json[]]>) {
        for (const [kind, id, ok, value] of batch) {
          if (kind === 'r') answers.get(id as number)?.(ok ? { ok: true, value: value! } : { ok: false, error: value as string });
        }
      },
    },
  } as unknown as Window;
  const host = new FakeHost(page, {
    configDir: CONFIG_DIR,
    detected: contract.fakeMachine.detected as Profile[],
    missingCommands: contract.fakeMachine.missingCommands,
  });
  let nextId = 1;
  return (cmd, args) => {
    const id = nextId++;
    return new Promise((resolve) => {
      answers.set(id, resolve);
      host.receive({ id, cmd, args });
    });
  };
}

describe('the fake host keeps the host command contract', () => {
  it.each(contract.cases.map((c) => [c.name, c.calls as ContractCall[]] as const))('%s', async (_name, calls) => {
    const call = startFake();
    const kept = new Map<string, Json>();
    for (const [index, step] of calls.entries()) {
      const outcome = await call(step.cmd, substitute(step.args ?? {}, kept));
      const where = `call ${index + 1} (${step.cmd})`;
      if (step.error !== undefined) {
        expect(outcome, where).toEqual({ ok: false, error: step.error });
      } else {
        expect(outcome.ok ? null : outcome.error, where).toBeNull();
        if (outcome.ok) {
          expect(mismatch(outcome.value, substitute(step.ok ?? null, kept)), where).toBeNull();
          if (step.keep) kept.set(step.keep, outcome.value);
        }
      }
    }
  });
});
