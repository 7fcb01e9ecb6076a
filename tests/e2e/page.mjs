// What tests look for in the page, as expressions for app.waitFor and the waits built on
// them: the focused terminal and the text on its screen (the DOM renderer's rows), and the
// tabs.

/** The focused terminal's input has the page's keyboard focus. */
export const TERMINAL_FOCUSED = `document.activeElement === document.querySelector('.terminal-view.is-focused .xterm-helper-textarea')`;

/** The rows of the focused terminal's screen. */
export const FOCUSED_ROWS = '.terminal-view.is-focused .xterm-rows';

/** n tabs, each with its terminal. */
export const tabCount = (n) => `document.querySelectorAll('.tab').length === ${n} && document.querySelectorAll('.terminal-view').length === ${n}`;

/** The tab at index n (from 0) is the active one. */
export const activeTab = (n) => `document.querySelectorAll('.tab')[${n}]?.classList.contains('is-active')`;

/** Waits until the focused terminal's screen shows text. */
export function screenShows(app, text) {
  return app.waitFor(`document.querySelector('${FOCUSED_ROWS}').textContent.includes(${JSON.stringify(text)})`, `the screen to show ${text}`);
}

/** Waits until the first terminal has the focus, then activates the app's window with real
 * input; resolves to the window (x11.mjs). */
export async function focusedTerminal(app) {
  await app.waitFor(TERMINAL_FOCUSED, 'the first terminal to have the focus');
  const win = await app.window();
  await win.activate();
  return win;
}
