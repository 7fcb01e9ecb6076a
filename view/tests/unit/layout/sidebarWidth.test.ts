// The side bar width rule: from the pointer on either side, clamped and rounded, and
// from the arrow keys at and between both bounds.
import { describe, expect, it } from 'vitest';
import { sidebarWidthFromKey, sidebarWidthFromPointer } from '../../../src/layout/sidebarWidth';

describe('side bar width from the pointer', () => {
  it.each([
    ['left', 300, 1000, 300],
    ['left', 250.4, 1000, 250],
    ['left', 250.5, 1000, 251],
    ['left', 20, 1000, 140],
    ['left', -50, 1000, 140],
    ['left', 900, 1000, 480],
    ['right', 700, 1000, 300],
    ['right', 749.6, 1000, 250],
    ['right', 990, 1000, 140],
    ['right', 1200, 1000, 140],
    ['right', 100, 1000, 480],
  ] as const)('%s side, pointer at %d in a %d px window: %d', (side, x, windowWidth, width) => {
    expect(sidebarWidthFromPointer(side, x, windowWidth)).toBe(width);
  });
});

describe('side bar width from the keys', () => {
  it.each([
    ['left', 'ArrowRight', 220, 230],
    ['left', 'ArrowLeft', 220, 210],
    ['left', 'ArrowRight', 475, 480],
    ['left', 'ArrowRight', 480, 480],
    ['left', 'ArrowLeft', 145, 140],
    ['left', 'ArrowLeft', 140, 140],
    ['right', 'ArrowLeft', 220, 230],
    ['right', 'ArrowRight', 220, 210],
    ['right', 'ArrowLeft', 480, 480],
    ['right', 'ArrowRight', 140, 140],
    ['left', 'ArrowUp', 220, null],
    ['right', 'Enter', 220, null],
  ] as const)('%s side, %s from %d: %s', (side, key, from, width) => {
    expect(sidebarWidthFromKey(side, key, from)).toBe(width);
  });
});
