// Builds the page the host embeds: one index.html, one script bundle and one style
// sheet under /assets/, and /logo.svg (from public/).
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: false,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
        // A script with a single character beyond Latin-1 is kept by the engine as UTF-16
        // for the page's whole life: escaped, the bundle's text takes half the memory.
        charset: 'ascii',
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['tests/unit/**/*.test.{ts,tsx}', 'src/**/*.test.{ts,tsx}'],
    setupFiles: [],
  },
});
