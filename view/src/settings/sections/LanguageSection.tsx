// Placeholder until this section is built.
export function LanguageSection() {
  return null;
}
