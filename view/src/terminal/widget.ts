// The one adapter over xterm.js: builds a widget with its add-ons (fit, search,
// Unicode 11 widths, web links, optional WebGL with a silent DOM fall-back),
// applies option changes in place, and disposes everything exactly once.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import { SearchAddon } from '@xterm/addon-search';
import { Unicode11Addon } from '@xterm/addon-unicode11';
import { WebLinksAddon } from '@xterm/addon-web-links';
import { WebglAddon } from '@xterm/addon-webgl';
import '@xterm/xterm/css/xterm.css';
import { reportUncaught } from '../bridge/errorForwarding';
import { BlinkRest } from './blinkRest';
import { CursorPhase } from './cursorPhase';
import { FramePacer } from './framePacer';
import type { AppearanceOptions, Renderer } from './options';

/** The colours the search facility paints matches with. */
export interface SearchDecorations {
  matchBackground: string;
  matchOverviewRuler: string;
  activeMatchBackground: string;
  activeMatchColorOverviewRuler: string;
}

export interface SearchOptions {
  caseSensitive: boolean;
  regex: boolean;
  wholeWord: boolean;
  /** Starts at the current match instead of after it. */
  incremental: boolean;
  decorations: SearchDecorations;
}

/** Index of the selected match (-1 when not among the recorded ones) and count of recorded matches. */
export interface SearchResults {
  index: number;
  count: number;
}

/** Find next and previous over the widget's text, scroll-back included; both throw on an invalid regular expression. */
export interface SearchFacility {
  findNext(text: string, options: SearchOptions): void;
  findPrevious(text: string, options: SearchOptions): void;
  clearHighlights(): void;
  /** Every change of the results; returns the unsubscribe. */
  onResults(listener: (results: SearchResults) => void): () => void;
}

function searchFacility(addon: SearchAddon): SearchFacility {
  return {
    findNext: (text, options) => void addon.findNext(text, options),
    findPrevious: (text, options) => void addon.findPrevious(text, options),
    clearHighlights: () => addon.clearDecorations(),
    onResults(listener) {
      const subscription = addon.onDidChangeResults((event) =>
        listener({ index: event.resultIndex, count: event.resultCount }),
      );
      return () => subscription.dispose();
    },
  };
}

export interface Widget {
  readonly term: Terminal;
  readonly search: SearchFacility;
  /** Output for the terminal; done once the widget has parsed it. */
  write(data: string, done: () => void): void;
  /** Refits to the host element; false when the element has no size. */
  fit(): boolean;
  applyOptions(options: AppearanceOptions): void;
  /** The renderer actually drawing ("dom" after a failed or lost WebGL context). */
  renderer(): Renderer;
  dispose(): void;
}

export interface WidgetSetup {
  host: HTMLElement;
  options: AppearanceOptions;
  renderer: Renderer;
  /** Ctrl+click (or any click, the handler decides) on a recognised address. */
  onLink(event: MouseEvent, uri: string): void;
}

/** The widget's cursor colour when the theme names none. */
const DEFAULT_CURSOR = '#ffffff';

function hasSize(element: HTMLElement): boolean {
  return element.clientWidth > 0 && element.clientHeight > 0;
}

const missingInternals = new Set<string>();

// The widget's internal part (of its core) whose method the functions below take over, or
// null, reported once to the log, where a widget of another make has none: it then still
// draws right, only slower during bursts.
function internalPart<P extends object>(term: Terminal, part: string, method: keyof P & string): Partial<P> | null {
  const core = (term as unknown as { _core?: Record<string, Partial<P> | undefined> })._core;
  const found = core?.[part];
  if (found && typeof found[method] === 'function') return found;
  const what = `${part}.${method}`;
  if (!missingInternals.has(what)) reportUncaught(new Error(`terminal widget: ${what} not found`));
  missingInternals.add(what);
  return null;
}

/** The part of the widget's renderer service the selection redraws go through. */
interface SelectionRedraws {
  handleSelectionChanged(start: unknown, end: unknown, columnSelectMode: boolean): void;
}

// While output scrolls, the widget redraws the selection at every frame, whether anything
// is selected or not, and its DOM renderer draws every row again for it: a burst drew
// each frame twice, and the second time outside the widget's own frame pacing. A change
// from nothing selected to nothing selected has nothing to redraw, so it is dropped.
function skipEmptySelectionRedraws(term: Terminal): void {
  const service = internalPart<SelectionRedraws>(term, '_renderService', 'handleSelectionChanged');
  const redraw = service?.handleSelectionChanged;
  if (!service || !redraw) return;
  let shown = false;
  service.handleSelectionChanged = (start, end, columnSelectMode) => {
    const selected = start !== undefined && end !== undefined;
    if (!selected && !shown) return;
    shown = selected;
    redraw.call(service, start, end, columnSelectMode);
  };
}

/** The part of the widget's viewport that follows the buffer's scrolling. */
interface ViewportSync {
  _sync(ydisp?: number): void;
}

// The widget's viewport follows every line that scrolls at once, resizing and moving its
// scroll bar each time: thousands of times a frame during a burst. The same scroll also
// queues a sync for the next frame, so the immediate one (the call without a position)
// is left to it, and the scroll bar moves once a frame, as the rows are drawn.
function syncViewportOncePerFrame(term: Terminal): void {
  const viewport = internalPart<ViewportSync>(term, '_viewport', '_sync');
  const sync = viewport?._sync;
  if (!viewport || !sync) return;
  viewport._sync = (...position: [number?]) => {
    if (position.length > 0) sync.apply(viewport, position);
  };
}

/** The part of the widget's renderer service that output's redraws go through. */
interface RowRefreshes {
  refreshRows(start: number, end: number, isRedrawOnly?: boolean): void;
}

// Routes the widget's row redraws through a FramePacer; null where the renderer service
// is not found (the widget then draws every frame, as it would by itself).
function paceFrames(term: Terminal): FramePacer | null {
  const service = internalPart<RowRefreshes>(term, '_renderService', 'refreshRows');
  const refreshRows = service?.refreshRows;
  if (!service || !refreshRows) return null;
  const pacer = new FramePacer((start, end, redrawOnly) => refreshRows.call(service, start, end, redrawOnly));
  service.refreshRows = (start, end, isRedrawOnly = false) => pacer.refresh(start, end, isRedrawOnly);
  return pacer;
}

export function createWidget(setup: WidgetSetup): Widget {
  const term = new Terminal({ ...setup.options, allowProposedApi: true });
  const fitAddon = new FitAddon();
  const search = new SearchAddon();
  const unicode = new Unicode11Addon();
  term.loadAddon(fitAddon);
  term.loadAddon(search);
  term.loadAddon(unicode);
  term.unicode.activeVersion = '11';
  term.loadAddon(new WebLinksAddon((event, uri) => setup.onLink(event, uri)));
  term.open(setup.host);
  skipEmptySelectionRedraws(term);
  syncViewportOncePerFrame(term);
  const frames = paceFrames(term);

  // The engine keeps only so many live GPU contexts (about 16) and takes the oldest
  // away when another pane makes a new one. The add-on would wait three seconds for
  // the context to come back, leaving the pane blank meanwhile, and a context won
  // back would only take another pane's: drop to the DOM renderer at once instead.
  // The loss event does not bubble, so it is caught on its way down to the canvas.
  let gpu: { addon: WebglAddon; context: WebGL2RenderingContext | null } | null = null;
  // Set once the blink below exists: the DOM renderer that takes over draws its blink by
  // the phase, at once rather than from the next key or output.
  let blinkOnDom = () => {};
  const onContextLost = (event: Event) => {
    if (event.target instanceof HTMLCanvasElement) dropWebgl(true);
  };
  function dropWebgl(lost: boolean): void {
    setup.host.removeEventListener('webglcontextlost', onContextLost, true);
    const dropped = gpu;
    gpu = null;
    if (!dropped) return;
    try {
      dropped.addon.dispose();
    } catch {
      // The DOM renderer takes over whatever state the GPU renderer was left in.
    }
    blinkOnDom();
    // A context given up is freed now rather than at garbage collection, so that
    // meanwhile it does not count against the other panes.
    if (!lost) dropped.context?.getExtension('WEBGL_lose_context')?.loseContext();
  }
  if (setup.renderer === 'webgl') {
    try {
      const addon = new WebglAddon();
      gpu = { addon, context: null };
      term.loadAddon(addon);
      // The add-on's own canvas; the others beside it draw in 2D and answer null.
      const canvases = term.element?.querySelectorAll<HTMLCanvasElement>('.xterm-screen canvas') ?? [];
      gpu.context = [...canvases].map((canvas) => canvas.getContext('webgl2')).find((context) => context !== null) ?? null;
      setup.host.addEventListener('webglcontextlost', onContextLost, true);
    } catch {
      // No usable GPU context: keep drawing with the DOM renderer, silently.
      dropWebgl(true);
    }
  }

  // The DOM renderer's blinking cursor is stepped by CursorPhase (its own animation
  // would keep the page drawing at every frame); it blinks only where the user types.
  const element = term.element as HTMLElement;
  const phase = new CursorPhase(element);
  const showCursorColour = () =>
    element.style.setProperty('--cursor-phase-off-color', term.options.theme?.cursor ?? DEFAULT_CURSOR);
  showCursorColour();
  let blinking = false;
  let blinkWanted = setup.options.cursorBlink;
  const stepPhase = () => phase.set(blinking && !gpu && document.activeElement === term.textarea);
  // The WebGL renderer blinks by itself, so its option follows the rest. The DOM
  // renderer's blink is the phase above and its option stays as set: any option change
  // makes that renderer rewrite its style sheet, which restyles every terminal in the
  // page (tens of ms with ten tabs, at every rest and every wake).
  const showBlink = () => {
    const option = gpu ? blinking : blinkWanted;
    if (term.options.cursorBlink !== option) term.options.cursorBlink = option;
    stepPhase();
  };
  const blink = new BlinkRest(blinkWanted, (on) => {
    blinking = on;
    showBlink();
  });
  const wake = () => {
    blink.activity();
    stepPhase();
  };
  blinkOnDom = () => {
    if (!disposed) showBlink();
  };
  const blinkWakers = [term.onData(wake), term.onWriteParsed(wake)];
  term.textarea?.addEventListener('focus', wake);
  term.textarea?.addEventListener('blur', stepPhase);

  let disposed = false;
  const widget: Widget = {
    term,
    write(data, done) {
      // Full-screen programs draw in the alternate screen, which does not scroll; their
      // frames are theirs to pace, so only output to the normal screen counts.
      frames?.wrote(term.buffer.active.type === 'alternate' ? 0 : data.length);
      term.write(data, done);
    },
    search: searchFacility(search),
    fit() {
      if (disposed || !hasSize(setup.host)) return false;
      fitAddon.fit();
      return true;
    },
    applyOptions(options) {
      if (disposed) return;
      const target = term.options as Record<string, unknown>;
      for (const [key, value] of Object.entries(options)) {
        // Whether the cursor blinks just now is the rest rule's to say.
        if (key === 'cursorBlink') {
          blinkWanted = value as boolean;
          blink.setWanted(blinkWanted);
        } else if (target[key] !== value) target[key] = value;
      }
      showCursorColour();
    },
    renderer: () => (gpu ? 'webgl' : 'dom'),
    dispose() {
      if (disposed) return;
      disposed = true;
      blink.dispose();
      phase.dispose();
      for (const waker of blinkWakers) waker.dispose();
      term.textarea?.removeEventListener('focus', wake);
      term.textarea?.removeEventListener('blur', stepPhase);
      dropWebgl(false);
      frames?.dispose();
      // Disposing the terminal disposes the add-ons loaded into it.
      term.dispose();
    },
  };
  widget.fit();
  return widget;
}
