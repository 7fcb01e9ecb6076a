// The driver's own element commands: finding an element by CSS selector, clicking it, and
// typing into an element as keys. The driver moves the keyboard focus itself, so tests
// where the focus matters use real X input (x11.mjs) instead.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
/** The driver's Return key, for typed text. */
export const ENTER = '\uE007';

/** The driver's id of the first element matching css. */
export async function find(app, css) {
  const found = await app.request('POST', app.s('/element'), { using: 'css selector', value: css });
  return found[ELEMENT];
}

/** Clicks the first element matching css. */
export async function click(app, css) {
  await app.request('POST', app.s(`/element/${await find(app, css)}/click`), {});
}

/** Types text as keys into the first element matching css. */
export async function typeInto(app, css, text) {
  await app.request('POST', app.s(`/element/${await find(app, css)}/value`), { text });
}

/** Types text as keys into the focused terminal's input. */
export function typeInActive(app, text) {
  return typeInto(app, '.terminal-view.is-focused .xterm-helper-textarea', text);
}
