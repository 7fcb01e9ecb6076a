// Test support: what the widget library needs of a page and the test environment lacks
// (media queries; canvases answer null, as without a GPU, rather than with a warning).
// Undone by vi.restoreAllMocks() and vi.unstubAllGlobals().
import { vi } from 'vitest';

export function provideWidgetEnvironment(): void {
  vi.stubGlobal('matchMedia', (media: string) => ({
    matches: false,
    media,
    addListener() {},
    removeListener() {},
    addEventListener() {},
    removeEventListener() {},
  }));
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
}
