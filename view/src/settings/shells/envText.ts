// The several-line text that stands for a profile's environment in the profile form.

/** One NAME=value line per entry, in the object's order. */
export function envToText(env: Readonly<Record<string, string>>): string {
  return Object.entries(env)
    .map(([name, value]) => `${name}=${value}`)
    .join('\n');
}

/**
 * Reads the text back, line by line (LF or CR LF): the name is the trimmed text before
 * the first "=", the value everything after it, untrimmed. Lines without "=", starting
 * with it or with a blank name are left out; a later line wins over an earlier one.
 */
export function textToEnv(text: string): Record<string, string> {
  // A map first: a name such as __proto__ must become an entry like any other.
  const env = new Map<string, string>();
  for (const line of text.split(/\r?\n/)) {
    const equals = line.indexOf('=');
    if (equals <= 0) continue;
    const name = line.slice(0, equals).trim();
    if (name === '') continue;
    env.set(name, line.slice(equals + 1));
  }
  return Object.fromEntries(env);
}
