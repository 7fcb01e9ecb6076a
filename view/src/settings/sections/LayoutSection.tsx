// Placeholder until this section is built.
export function LayoutSection() {
  return null;
}
