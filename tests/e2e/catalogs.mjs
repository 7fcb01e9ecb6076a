// The page's message catalogs, read from the view's sources (TypeScript, turned into a
// module by the view's own build tool), so that tests compare against the texts the app ships.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const VIEW = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'view');
const vite = import(createRequire(path.join(VIEW, 'package.json')).resolve('vite'));

const FILES = { 'en-US': 'enUS', 'es-ES': 'esES', 'pt-BR': 'ptBR' };

/** The catalog of a language code, as a nested object of texts. */
export async function loadCatalog(code) {
  const name = FILES[code];
  const source = fs.readFileSync(path.join(VIEW, 'src', 'i18n', 'catalogs', `${name}.ts`), 'utf8');
  const { code: javascript } = await (await vite).transformWithOxc(source, `${name}.ts`);
  const module = await import(`data:text/javascript;base64,${Buffer.from(javascript).toString('base64')}`);
  return module[name];
}

/** Every text of a catalog; a placeholder such as {{count}} stands for any text. */
export function catalogPatterns(catalog) {
  const texts = [];
  const walk = (node) => {
    for (const value of Object.values(node)) typeof value === 'string' ? texts.push(value) : walk(value);
  };
  walk(catalog);
  return texts.map((text) => {
    const parts = text.split(/\{\{\w+\}\}/).map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
    return new RegExp(`^${parts.join('.+')}$`);
  });
}
