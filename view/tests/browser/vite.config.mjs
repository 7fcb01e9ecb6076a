// Builds the browser test page (tests/browser/page) into the folder given by
// TEVRA_TEST_PAGE_OUT; used by support.mjs, not by the app build.
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

export default defineConfig({
  root: fileURLToPath(new URL('./page', import.meta.url)),
  // The app's own public files (/logo.svg), as the app build serves them.
  publicDir: fileURLToPath(new URL('../../public', import.meta.url)),
  plugins: [react()],
  logLevel: 'warn',
  build: {
    outDir: process.env.TEVRA_TEST_PAGE_OUT,
    emptyOutDir: true,
    minify: false,
  },
});
