// What the About section names: the parts that host and run the page and the sessions
// here (the web view's name comes from the host), and the authors of the built-in theme
// families.
export const PAGE_AND_SESSION_PARTS = ['React', 'xterm.js', 'POSIX pty'] as const;

export const THEME_CREDITS: ReadonlyArray<{ family: string; author: string }> = [
  { family: 'Dracula', author: 'Zeno Rocha' },
  { family: 'One Half', author: 'Son A. Pham' },
  { family: 'Solarized', author: 'Ethan Schoonover' },
  { family: 'Nord', author: 'Arctic Ice Studio' },
];
