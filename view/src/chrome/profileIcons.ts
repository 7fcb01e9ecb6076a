// Which icon a profile shows: read from the settings document's profiles once
// the page wires it in; "terminal" for anything unknown.
let lookup: (profileId: string) => string | undefined = () => undefined;

export function profileIconOf(profileId: string): string | undefined {
  return lookup(profileId);
}

export function wireProfileIcons(fn: (profileId: string) => string | undefined): void {
  lookup = fn;
}
