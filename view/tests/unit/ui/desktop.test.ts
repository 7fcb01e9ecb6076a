import { describe, expect, it } from 'vitest';
import { desktopOf, markDesktop } from '../../../src/ui/desktop';

describe('desktopOf', () => {
  it.each([
    ['Linux x86_64', 'linux'],
    ['Linux aarch64', 'linux'],
    ['Win32', 'windows'],
    ['Windows', 'windows'],
    ['MacIntel', 'other'],
    ['', 'other'],
  ])('%j is %s', (platform, desktop) => {
    expect(desktopOf(platform)).toBe(desktop);
  });

  it('marks the root for the style sheets', () => {
    const root = document.createElement('html');
    markDesktop(root, 'Linux x86_64');
    expect(root.getAttribute('data-desktop')).toBe('linux');
  });
});
