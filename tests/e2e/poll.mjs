// Waiting for a condition that gives no notice of its own (a file, a process, an X property):
// checked every 50 ms, with a bound, and named so that a failure says what never happened.

/** Resolves to predicate()'s first truthy value (predicate may be async); fails after limitMs. */
export async function until(predicate, what, limitMs = 30000) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what} after ${limitMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
