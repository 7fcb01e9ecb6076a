// Tooltips of controls that run an action: the label, then the action's shortcut in
// parentheses when it has one.
export function tooltip(label: string, shortcut?: string | null): string {
  return shortcut ? `${label} (${shortcut})` : label;
}
