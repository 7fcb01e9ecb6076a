// Real X input on the app's window, the way a user gives it: xdotool moves the real pointer
// and presses real keys (XTEST) into whatever window has the keyboard focus, wmctrl asks the
// window manager for window states, xclip owns and reads the selections. Unlike the
// driver's element typing, nothing here moves the focus behind the test's back, so focus
// faults show.
//
//   const win = await app.window();
//   await win.activate();
//   await win.type('echo hi\n');
//   await win.click('.tab:nth-child(2)', { button: 3 });
//   await writeSelection(app.display, 'clipboard', 'text');
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { promisify } from 'node:util';
import { until } from './poll.mjs';

const execFileAsync = promisify(execFile);
// One X tool call; none of them should take long, and a hung one must not hang the suite.
const TOOL_LIMIT_MS = 10000;

/** Runs an X tool on display; resolves to its stdout, fails with its stderr. */
export async function xtool(display, tool, args) {
  try {
    const { stdout } = await execFileAsync(tool, args, {
      env: { ...process.env, DISPLAY: display },
      timeout: TOOL_LIMIT_MS,
      encoding: 'utf8',
    });
    return stdout;
  } catch (error) {
    throw new Error(`${tool} ${args.join(' ')}: ${(error.stderr || error.message).trim()}`);
  }
}

const SELECTIONS = new Set(['clipboard', 'primary']);

function selectionName(which) {
  if (!SELECTIONS.has(which)) throw new Error(`no such selection: ${which}`);
  return which;
}

/** The text of the CLIPBOARD or PRIMARY selection, or null when no program offers text. */
export async function readSelection(display, which) {
  try {
    return await xtool(display, 'xclip', ['-o', '-selection', selectionName(which), '-t', 'UTF8_STRING']);
  } catch (error) {
    if (/target .* not available|no selection/i.test(error.message)) return null;
    throw error;
  }
}

/** Makes an xclip the owner of the CLIPBOARD or PRIMARY selection with text, as another
 * program's copy does; resolves once the selection reads back as text. */
export async function writeSelection(display, which, text) {
  // xclip stays in the background to serve the selection until another program takes it;
  // its output is not piped so that waiting for the foreground xclip does not wait for it.
  const xclip = spawn('xclip', ['-i', '-selection', selectionName(which)], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  xclip.stdin.end(text);
  const [code] = await once(xclip, 'exit');
  if (code !== 0) throw new Error(`xclip -i -selection ${which} exited with ${code}`);
  // The background xclip takes the selection after the foreground one has gone.
  await until(async () => (await readSelection(display, which)) === text, `the ${which} selection to hold the text`, TOOL_LIMIT_MS);
}

/** The native dialog the app has just opened over its main window (its one other visible
 * window), made active: its id, whether it is active, and whether it has closed. */
export async function nativeDialog(app, mainWindow) {
  const x = (...args) => xtool(app.display, 'xdotool', args);
  const appWindows = async () => (await x('search', '--onlyvisible', '--pid', String(app.pid)).catch(() => '')).trim().split('\n');
  const id = await until(async () => {
    const others = (await appWindows()).filter((window) => window && window !== mainWindow.id);
    return others.length === 1 ? others[0] : null;
  }, 'the native dialog');
  const active = async () => (await x('getactivewindow').catch(() => '')).trim() === id;
  await x('windowactivate', id);
  await until(active, 'the dialog to be active');
  return { id, active, closed: async () => !(await appWindows()).includes(id) };
}

/** The app's top-level X window: activation, keys, pointer and window-manager states. */
export class AppWindow {
  constructor(app, id) {
    this.app = app;
    this.id = id; // decimal, as xdotool prints it
  }

  /** Finds the visible top-level window of the app's process (the page's window). */
  static async of(app) {
    const ids = await until(async () => {
      try {
        const found = (await xtool(app.display, 'xdotool', ['search', '--onlyvisible', '--pid', String(app.pid)])).trim();
        return found ? found.split('\n') : null;
      } catch {
        return null; // xdotool search fails while nothing matches
      }
    }, `a visible window of process ${app.pid}`);
    if (ids.length !== 1) throw new Error(`process ${app.pid} shows ${ids.length} windows: ${ids.join(', ')}`);
    return new AppWindow(app, ids[0]);
  }

  tool(tool, args) {
    return xtool(this.app.display, tool, args);
  }

  get hex() {
    return `0x${Number(this.id).toString(16).padStart(8, '0')}`;
  }

  /** The window-manager states of the window (_NET_WM_STATE, without the prefix, lower case):
   * e.g. ['hidden'], ['maximized_vert', 'maximized_horz', 'focused']. */
  async states() {
    const out = await this.tool('xprop', ['-id', this.id, '-notype', '_NET_WM_STATE']);
    return [...out.matchAll(/_NET_WM_STATE_([A-Z_]+)/g)].map(([, s]) => s.toLowerCase());
  }

  async isActive() {
    const active = await this.tool('xdotool', ['getactivewindow']).catch(() => '');
    return active.trim() === this.id;
  }

  /** Raises the window and gives it the keyboard focus through the window manager, then
   * waits until the page knows it has the focus. */
  async activate() {
    await this.tool('xdotool', ['windowactivate', this.id]);
    await until(() => this.isActive(), 'the window to be active');
    await this.app.waitFor('document.hasFocus()', 'the page to have the focus');
  }

  /** Types text on the keyboard into the focused window ("\n" presses Return). */
  async type(text) {
    await this.requireActive();
    await this.tool('xdotool', ['type', '--delay', '12', '--', text]);
  }

  /** Presses keys or chords into the focused window, e.g. 'shift+Insert', 'ctrl+shift+c', 'Escape'. */
  async key(...keys) {
    await this.requireActive();
    await this.tool('xdotool', ['key', '--delay', '12', '--', ...keys]);
  }

  async requireActive() {
    if (!(await this.isActive())) throw new Error(`the app's window ${this.hex} does not have the focus`);
  }

  /** Window coordinates of target: a CSS selector (the centre of the first match) or page
   * coordinates {x, y}. The page fills the window, so only the pixel ratio differs. */
  async point(target) {
    const page = await this.app.execute(
      `const [target] = arguments;
       let x = target.x, y = target.y;
       if (typeof target === 'string') {
         const el = document.querySelector(target);
         if (!el) return { missing: target };
         const r = el.getBoundingClientRect();
         x = r.left + r.width / 2;
         y = r.top + r.height / 2;
       }
       return { x: x * devicePixelRatio, y: y * devicePixelRatio };`,
      target,
    );
    if (page.missing) throw new Error(`no element matches ${page.missing}`);
    return { x: Math.round(page.x), y: Math.round(page.y) };
  }

  /** Moves the real pointer to target (see point()). */
  async moveTo(target) {
    const { x, y } = await this.point(target);
    await this.tool('xdotool', ['mousemove', '--window', this.id, String(x), String(y)]);
  }

  /** Clicks target with a real pointer: button 1 left, 2 middle, 3 right, 4/5 wheel up/down. */
  async click(target, { button = 1, repeat = 1 } = {}) {
    const { x, y } = await this.point(target);
    await this.tool('xdotool', ['mousemove', '--window', this.id, String(x), String(y), 'click', '--repeat', String(repeat), String(button)]);
  }

  /** Presses or releases a pointer button where the pointer is (drags: down, moveTo, up). */
  async mouseDown(button = 1) {
    await this.tool('xdotool', ['mousedown', String(button)]);
  }

  async mouseUp(button = 1) {
    await this.tool('xdotool', ['mouseup', String(button)]);
  }

  /** Position and size of the window on the screen. */
  async geometry() {
    const out = await this.tool('xdotool', ['getwindowgeometry', '--shell', this.id]);
    const field = (name) => Number(new RegExp(`^${name}=(\\d+)`, 'm').exec(out)[1]);
    return { x: field('X'), y: field('Y'), width: field('WIDTH'), height: field('HEIGHT') };
  }

  /** Minimizes the window as the window manager's own control does; resolves once it is hidden. */
  async minimize() {
    await this.tool('xdotool', ['windowminimize', this.id]);
    await until(async () => (await this.states()).includes('hidden'), 'the window to be minimized');
  }

  /** Brings a minimized window back and activates it, as choosing it in a task bar does. */
  async restore() {
    await this.tool('wmctrl', ['-i', '-a', this.hex]);
    await until(async () => !(await this.states()).includes('hidden'), 'the window to be shown again');
    await this.activate();
  }

  /** Maximizes the window through the window manager; resolves once it is. */
  async maximize() {
    await this.tool('wmctrl', ['-i', '-r', this.hex, '-b', 'add,maximized_vert,maximized_horz']);
    await until(async () => (await this.states()).includes('maximized_horz'), 'the window to be maximized');
  }

  /** Asks the window manager to close the window (WM_DELETE_WINDOW), as its close control does;
   * does not wait: whether the app ends is the test's to see. */
  async requestClose() {
    await this.tool('wmctrl', ['-i', '-c', this.hex]);
  }
}

/** Another program's window on the app's display (an xmessage), made active, so the app's
 * window loses the focus as when the user turns to another program; close() ends it. */
export async function otherWindow(display) {
  const title = `tevra-other-${process.pid}-${Date.now().toString(36)}`;
  const program = spawn('xmessage', ['-title', title, 'another program'], {
    env: { ...process.env, DISPLAY: display },
    stdio: 'ignore',
  });
  const x = (...args) => xtool(display, 'xdotool', args);
  const id = await until(async () => (await x('search', '--onlyvisible', '--name', title).catch(() => '')).trim().split('\n')[0] || null, 'the other window');
  const activate = async () => {
    await x('windowactivate', id);
    await until(async () => (await x('getactivewindow').catch(() => '')).trim() === id, 'the other window to be active');
  };
  await activate();
  return {
    id,
    activate,
    async close() {
      if (program.exitCode !== null || program.signalCode !== null) return;
      program.kill();
      await once(program, 'exit');
    },
  };
}
