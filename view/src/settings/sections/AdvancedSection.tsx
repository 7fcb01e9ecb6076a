// Placeholder until this section is built.
export function AdvancedSection() {
  return null;
}
