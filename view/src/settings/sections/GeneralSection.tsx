// Placeholder until this section is built.
export function GeneralSection() {
  return null;
}
