// The one-line text that stands for a profile's arguments in the profile form.

const WHITE_SPACE = /\s/;

/** Each argument, in double quotes when it is empty or holds white space, joined by blanks. */
export function argsToText(args: readonly string[]): string {
  return args.map((arg) => (arg === '' || WHITE_SPACE.test(arg) ? `"${arg}"` : arg)).join(' ');
}

/**
 * Reads the text back: white space outside quotes ends an argument, a double quote
 * toggles quoting and starts an argument (so "" is an empty one). There is no escape
 * character, so backslashes stay and a double quote can never be part of an argument.
 */
export function textToArgs(text: string): string[] {
  const args: string[] = [];
  let current = '';
  let started = false;
  let quoted = false;
  for (const char of text) {
    if (char === '"') {
      quoted = !quoted;
      started = true;
    } else if (!quoted && WHITE_SPACE.test(char)) {
      if (started) args.push(current);
      current = '';
      started = false;
    } else {
      current += char;
      started = true;
    }
  }
  if (started) args.push(current);
  return args;
}
