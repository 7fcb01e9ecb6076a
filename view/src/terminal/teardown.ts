// One owner's list of what it must undo. Each undo is added where its resource is taken
// (a listener, a subscription, a timer, a part disposed with its owner) and the list runs
// once, newest first: a resource taken later may lean on one taken before it. An undo
// added after the end runs at once, so a resource that arrives late is not left behind.
export type Undo = (() => void) | { dispose(): void };

export class Teardown {
  private readonly undos: Array<() => void> = [];
  private done = false;

  /** True once the owner has ended. */
  get ended(): boolean {
    return this.done;
  }

  add(...undos: Undo[]): void {
    for (const undo of undos) {
      const run = typeof undo === 'function' ? undo : () => undo.dispose();
      if (this.done) run();
      else this.undos.push(run);
    }
  }

  /** Runs every undo, newest first, once; one that throws does not stop the others (the first error is thrown after). */
  dispose(): void {
    if (this.done) return;
    this.done = true;
    const failures: unknown[] = [];
    for (const run of this.undos.splice(0).reverse()) {
      try {
        run();
      } catch (error) {
        failures.push(error);
      }
    }
    if (failures.length > 0) throw failures[0];
  }
}
