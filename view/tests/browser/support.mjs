// Browser test support: builds the test page with Vite, serves it over a local
// HTTP server, and drives Debian's Chromium through playwright-core.
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { chromium } from 'playwright-core';

const here = fileURLToPath(new URL('.', import.meta.url));

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
};

async function buildPage(outDir) {
  process.env.TEVRA_TEST_PAGE_OUT = outDir;
  await build({ configFile: join(here, 'vite.config.mjs') });
}

function serve(root) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/** Builds and serves the page once; newPage() gives a fresh page on it. */
export async function startBrowser() {
  const work = await mkdtemp(join(tmpdir(), 'tevra-browser-'));
  const dist = join(work, 'dist');
  await buildPage(dist);
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // A persistent context is how Playwright takes a fresh --user-data-dir.
  const context = await chromium.launchPersistentContext(join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1000, height: 640 },
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    /** query: e.g. "?hold=pty_spawn" (see page/installHost.ts). */
    async newPage(query = '') {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error));
      await page.goto(url + query);
      await page.waitForFunction(() => window.__t !== undefined);
      page.errors = errors;
      return page;
    },
    async close() {
      await context.close().catch(() => {});
      await new Promise((resolve) => server.close(resolve));
      await rm(work, { recursive: true, force: true });
    },
  };
}

/** The visible text of a tab's terminal, lines trimmed and joined with LF. */
export function terminalText(page, tabId) {
  return page.evaluate((id) => {
    const buffer = window.__t.term(id).buffer.active;
    const lines = [];
    for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(true));
    return lines.join('\n').trimEnd();
  }, tabId);
}

/** The colour of one page pixel as drawn ("#rrggbb"), read from a screenshot with ImageMagick. */
export async function pixelAt(page, x, y) {
  const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 } });
  const read = spawnSync('convert', ['png:-', '-format', '%[hex:u.p{0,0}]', 'info:-'], { input: png, encoding: 'utf8' });
  if (read.status !== 0) throw new Error(`convert: ${read.stderr}`);
  return `#${read.stdout.trim().slice(0, 6).toLowerCase()}`;
}
