// Placeholder until this section is built.
export function KeybindingsSection() {
  return null;
}
