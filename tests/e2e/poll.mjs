// Waiting for a condition that gives no notice of its own (a file, a process, an X property):
// checked every 50 ms, with a bound, and named so that a failure says what never happened.
import fs from 'node:fs';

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

/** Waits until file holds text that passes check (a shell writes it when a command has run). */
export function fileMatching(file, check, what) {
  return until(() => fs.existsSync(file) && check(fs.readFileSync(file, 'utf8')), `${file} to hold ${what}`);
}

/** Waits until file holds exactly text. */
export function fileHolds(file, text) {
  return fileMatching(file, (content) => content === text, JSON.stringify(text));
}
