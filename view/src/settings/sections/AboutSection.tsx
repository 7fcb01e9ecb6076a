// Placeholder until this section is built.
export function AboutSection() {
  return null;
}
