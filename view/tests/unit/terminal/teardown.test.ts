// The undo list every terminal owner ends through: newest first, once, late arrivals at once.
import { describe, expect, it } from 'vitest';
import { Teardown } from '../../../src/terminal/teardown';

describe('teardown list', () => {
  it('undoes newest first, once, and at once what is added after the end', () => {
    const order: string[] = [];
    const teardown = new Teardown();
    teardown.add(() => order.push('first'), { dispose: () => order.push('second') });
    teardown.add(() => order.push('third'));
    expect(teardown.ended).toBe(false);
    teardown.dispose();
    teardown.dispose();
    expect(order).toEqual(['third', 'second', 'first']);
    expect(teardown.ended).toBe(true);
    teardown.add(() => order.push('late'));
    expect(order).toEqual(['third', 'second', 'first', 'late']);
  });

  it('runs every undo when one throws, and throws the first failure after', () => {
    const order: string[] = [];
    const teardown = new Teardown();
    teardown.add(
      () => order.push('first'),
      () => {
        throw new Error('one');
      },
      () => {
        throw new Error('two');
      },
    );
    expect(() => teardown.dispose()).toThrow('two');
    expect(order).toEqual(['first']);
    expect(() => teardown.dispose()).not.toThrow();
  });
});
