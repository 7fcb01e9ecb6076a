// Placeholder until this section is built.
export function ShellsSection() {
  return null;
}
