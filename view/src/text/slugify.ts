// The slug of a name, for ids made from what the user typed (themes, shell profiles):
// accents dropped, lower case, every run of other characters one "-".
export function slugify(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}
