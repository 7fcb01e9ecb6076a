// Colour arithmetic over "#rgb", "#rrggbb" and "#rrggbbaa" texts: the check, parsing,
// mixing, the luminance that decides whether a colour is dark, and the contrast of two
// colours. Alpha is ignored
// by the arithmetic; colours are otherwise kept exactly as written.

const COLOR = /^#(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

export function isColor(value: unknown): value is string {
  return typeof value === 'string' && COLOR.test(value);
}

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

/** The red, green and blue bytes of a valid colour; "#abc" reads as "#aabbcc". */
export function parseColor(color: string): Rgb {
  let digits = color.slice(1);
  if (digits.length === 3) digits = [...digits].map((d) => d + d).join('');
  return {
    r: Number.parseInt(digits.slice(0, 2), 16),
    g: Number.parseInt(digits.slice(2, 4), 16),
    b: Number.parseInt(digits.slice(4, 6), 16),
  };
}

function channel(a: number, b: number, t: number): string {
  // Halves round upwards.
  const value = Math.min(255, Math.max(0, Math.floor(a + (b - a) * t + 0.5)));
  return value.toString(16).padStart(2, '0');
}

/** The colour drawn opaque: "#rrggbbaa" loses its alpha pair, other forms are kept. */
export function opaqueColor(color: string): string {
  return color.length === 9 ? color.slice(0, 7) : color;
}

/** a moved towards b by t (0 gives a, 1 gives b), as "#rrggbb". */
export function mixColors(a: string, b: string, t: number): string {
  const x = parseColor(a);
  const y = parseColor(b);
  return `#${channel(x.r, y.r, t)}${channel(x.g, y.g, t)}${channel(x.b, y.b, t)}`;
}

function linear(byte: number): number {
  const x = byte / 255;
  return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
}

/** Relative luminance as WCAG 2 defines it. */
export function luminance(color: string): number {
  const { r, g, b } = parseColor(color);
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

export function isDarkColor(color: string): boolean {
  return luminance(color) < 0.2;
}

/** The contrast ratio of two colours as WCAG 2 defines it: 1 (none) to 21. */
export function contrastRatio(a: string, b: string): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}
