// The one adapter over xterm.js, and the one file that uses the library itself: builds a
// widget with its add-ons (fit, search, Unicode 11 widths, web links, and ours: the GPU
// renderer with a silent DOM fall-back, serialize (the text written out again with its
// colours, for a reopened tab), the cursor blink, frame pacing, the current search
// match's mark, the sequences handled as xterm does, reverse video, the program's signals
// and prompt landmarks), has the DOM renderer draw rows as the grid counts their cells and
// forget a selection that has ended, applies option changes in place, and disposes
// everything exactly once. Our add-ons take the widget through the members they name, and
// the internal parts they take over from here; they are loaded into the widget, so
// disposing it ends them.
import { type ILinkHandler, type IMarker, Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import { SearchAddon } from '@xterm/addon-search';
import { SerializeAddon } from '@xterm/addon-serialize';
import { Unicode11Addon } from '@xterm/addon-unicode11';
import { WebLinksAddon } from '@xterm/addon-web-links';
import { WebglAddon } from '@xterm/addon-webgl';
import '@xterm/xterm/css/xterm.css';
import { keyTraceOn, traceNextFrame, traceStep } from '../bridge/keyTrace';
import { CurrentMatch } from './currentMatch';
import { CursorBlink } from './cursorBlink';
import { drawRowsAsCounted, type RowFactory } from './domRows';
import { FramePacing, type RowRefreshes } from './framePacing';
import { GpuFallback } from './gpuFallback';
import { ReverseVideo } from './reverseVideo';
import { type PromptLandmarks, ShellSignals, type TerminalSignal } from './shellSignals';
import type { AppearanceOptions, Renderer } from './options';
import { type InputHandlerParts, XtermSequences } from './xtermSequences';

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

type SearchToggles = Pick<SearchOptions, 'caseSensitive' | 'regex' | 'wholeWord'>;

const sameToggles = (a: SearchToggles | null, b: SearchToggles) =>
  a !== null && a.caseSensitive === b.caseSensitive && a.regex === b.regex && a.wholeWord === b.wholeWord;

function searchFacility(addon: SearchAddon, currentMatch: CurrentMatch<IMarker>): SearchFacility {
  let toggles: SearchToggles | null = null;
  // The add-on compares a search's toggles with its own after taking them on, so a changed
  // toggle with the same text would keep the old matches: its highlights start afresh then.
  const prepare = (options: SearchOptions) => {
    if (!sameToggles(toggles, options)) addon.clearDecorations();
    toggles = { caseSensitive: options.caseSensitive, regex: options.regex, wholeWord: options.wholeWord };
    currentMatch.searching(options.decorations.activeMatchBackground);
  };
  return {
    findNext(text, options) {
      prepare(options);
      addon.findNext(text, options);
    },
    findPrevious(text, options) {
      prepare(options);
      addon.findPrevious(text, options);
    },
    clearHighlights() {
      toggles = null;
      currentMatch.clear();
      addon.clearDecorations();
    },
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
  /** The shell's prompts, from its OSC 133 marks. */
  readonly prompts: PromptLandmarks;
  /** Output for the terminal; done once the widget has parsed it. */
  write(data: string, done: () => void): void;
  /** Refits to the host element; false when the element has no size. */
  fit(): boolean;
  applyOptions(options: AppearanceOptions): void;
  /** The normal screen and its scroll-back as escape sequences, colours kept (a full-screen program's screen and the modes left out); empty once disposed. At most `lines` lines of scroll-back when given. */
  serialize(lines?: number): string;
  /** The renderer actually drawing ("dom" after a failed or lost WebGL context). */
  renderer(): Renderer;
  dispose(): void;
}

export interface WidgetSetup {
  host: HTMLElement;
  options: AppearanceOptions;
  renderer: Renderer;
  /** A click on a printed address or a link a program wrote (the handler decides what opens). */
  onLink(event: MouseEvent, uri: string): void;
  /** Logs a fault the user does not see. */
  report(error: unknown): void;
  /** The bell and what the program asks through operating system commands (none: not heard). */
  onSignal?(signal: TerminalSignal): void;
  /** This machine's names, for the folders programs announce (none: "localhost" only). */
  localNames?(): readonly string[];
}

/** True while the widget shows its alternate screen: a full-screen program (htop, mc, vim) runs. */
export function showsAlternateScreen(term: Terminal): boolean {
  return term.buffer.active.type === 'alternate';
}

function hasSize(element: HTMLElement): boolean {
  return element.clientWidth > 0 && element.clientHeight > 0;
}

const missingInternals = new Set<string>();

// The widget's internal part (of its core) whose method the functions below (and the frame
// pacing) take over, or null, reported once to the log, where a widget of another make has none: it then still
// draws right, only slower during bursts.
function internalPart<P extends object>(
  term: Terminal,
  part: string,
  method: keyof P & string,
  report: (error: unknown) => void,
): Partial<P> | null {
  const core = (term as unknown as { _core?: Record<string, Partial<P> | undefined> })._core;
  const found = core?.[part];
  if (found && typeof found[method] === 'function') return found;
  const what = `${part}.${method}`;
  if (!missingInternals.has(what)) report(new Error(`terminal widget: ${what} not found`));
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
function skipEmptySelectionRedraws(term: Terminal, report: (error: unknown) => void): void {
  const service = internalPart<SelectionRedraws>(term, '_renderService', 'handleSelectionChanged', report);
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
function syncViewportOncePerFrame(term: Terminal, report: (error: unknown) => void): void {
  const viewport = internalPart<ViewportSync>(term, '_viewport', '_sync', report);
  const sync = viewport?._sync;
  if (!viewport || !sync) return;
  viewport._sync = (...position: [number?]) => {
    if (position.length > 0) sync.apply(viewport, position);
  };
}

/** The part of the widget's renderer service that takes a new renderer (the DOM one after a GPU loss). */
interface RendererSlot {
  setRenderer(renderer: unknown): void;
  _renderer?: { value?: unknown };
}

/** The DOM renderer's parts the corrections below use; the GPU renderer has none of them. */
interface DomRendererParts {
  _rowFactory?: Partial<RowFactory>;
  dimensions?: { device: { char: { height: number }; cell: { height: number } } };
  handleSelectionChanged?(start: unknown, end: unknown, columnSelectMode: boolean): void;
  _selectionRenderModel?: { clear?(): void };
}

// Every DOM renderer the widget draws with, the first and any that takes over from the GPU
// renderer, gets correct(renderer).
function eachDomRenderer(term: Terminal, report: (error: unknown) => void, correct: (dom: DomRendererParts) => void): void {
  const slot = internalPart<RendererSlot>(term, '_renderService', 'setRenderer', report);
  const setRenderer = slot?.setRenderer;
  if (!slot || !setRenderer) return;
  const apply = (renderer: unknown) => {
    const dom = renderer as DomRendererParts | undefined;
    if (dom?._rowFactory) correct(dom);
  };
  apply(slot._renderer?.value);
  slot.setRenderer = (renderer) => {
    apply(renderer);
    setRenderer.call(slot, renderer);
  };
}

// The DOM renderer keeps the last selection it drew when told nothing is selected, and
// draws it again at its next resize (a window resize, a zoom): the selection a keystroke
// or a clear ended came back. It forgets that selection once told there is none.
function forgetEndedSelections(term: Terminal, report: (error: unknown) => void): void {
  eachDomRenderer(term, report, (dom) => {
    const handle = dom.handleSelectionChanged;
    if (typeof handle !== 'function' || typeof dom._selectionRenderModel?.clear !== 'function') {
      const what = 'DomRenderer._selectionRenderModel.clear';
      if (!missingInternals.has(what)) report(new Error(`terminal widget: ${what} not found`));
      missingInternals.add(what);
      return;
    }
    dom.handleSelectionChanged = (start, end, columnSelectMode) => {
      if (start === undefined || end === undefined) dom._selectionRenderModel?.clear?.();
      handle.call(dom, start, end, columnSelectMode);
    };
  });
}

/** The part of the widget's Unicode service that says how many cells a code point takes. */
interface CellWidths {
  wcwidth(codePoint: number): number;
}

// The DOM renderer builds its rows as the grid counts their cells (domRows.ts).
function drawDomRowsAsCounted(term: Terminal, report: (error: unknown) => void): void {
  const widths = internalPart<CellWidths>(term, 'unicodeService', 'wcwidth', report);
  const element = term.element;
  if (!widths?.wcwidth || !element) return;
  const width = (codePoint: number) => widths.wcwidth!(codePoint);
  eachDomRenderer(term, report, (dom) => {
    const factory = dom._rowFactory;
    if (!factory || typeof factory.createRow !== 'function') return;
    drawRowsAsCounted(factory as RowFactory, width, element, () => {
      const device = dom.dimensions?.device;
      return device && device.char.height > 0 ? device.cell.height / device.char.height : 1;
    });
  });
}

export function createWidget(setup: WidgetSetup): Widget {
  // The links programs write (OSC 8) go to onLink as printed ones do, whatever their scheme
  // (onLink decides), never to the widget's own confirmation and window; the pointer over
  // one shows its address.
  const linkHandler: ILinkHandler = {
    activate: (event, uri) => setup.onLink(event, uri),
    hover: (_event, uri) => setup.host.setAttribute('title', uri),
    leave: () => setup.host.removeAttribute('title'),
    allowNonHttpProtocols: true,
  };
  const term = new Terminal({ ...setup.options, allowProposedApi: true, linkHandler });
  const fitAddon = new FitAddon();
  const search = new SearchAddon();
  const unicode = new Unicode11Addon();
  term.loadAddon(fitAddon);
  term.loadAddon(search);
  const serializer = new SerializeAddon();
  term.loadAddon(serializer);
  const currentMatch = new CurrentMatch<IMarker>((listener) => search.onDidChangeResults(listener));
  term.loadAddon(currentMatch);
  term.loadAddon(unicode);
  term.unicode.activeVersion = '11';
  term.loadAddon(new WebLinksAddon((event, uri) => setup.onLink(event, uri)));
  term.loadAddon(
    new XtermSequences(internalPart<InputHandlerParts>(term, '_inputHandler', 'scrollDown', setup.report) as InputHandlerParts | null),
  );
  const reverse = new ReverseVideo(setup.options.theme, () => blink.showColour());
  term.loadAddon(reverse);
  term.open(setup.host);
  skipEmptySelectionRedraws(term, setup.report);
  syncViewportOncePerFrame(term, setup.report);
  drawDomRowsAsCounted(term, setup.report);
  forgetEndedSelections(term, setup.report);
  const frames = new FramePacing(internalPart<RowRefreshes>(term, '_renderService', 'refreshRows', setup.report));
  term.loadAddon(frames);
  const gpu = setup.renderer === 'webgl' ? new GpuFallback(() => new WebglAddon()) : null;
  if (gpu) term.loadAddon(gpu);
  const blink = new CursorBlink(setup.options.cursorBlink, gpu ?? undefined);
  term.loadAddon(blink);
  const signals = new ShellSignals(
    (signal) => setup.onSignal?.(signal),
    () => setup.localNames?.() ?? [],
  );
  term.loadAddon(signals);

  let disposed = false;
  const widget: Widget = {
    term,
    write(data, done) {
      frames.wrote(data);
      if (keyTraceOn()) {
        traceStep('widget write');
        term.write(data, () => {
          traceStep('widget parsed');
          traceNextFrame();
          done();
        });
        return;
      }
      term.write(data, done);
    },
    search: searchFacility(search, currentMatch),
    prompts: signals,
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
        if (key === 'cursorBlink') blink.setWanted(value as boolean);
        else if (key === 'theme') reverse.setTheme(value as AppearanceOptions['theme']);
        else if (target[key] !== value) target[key] = value;
      }
      blink.showColour();
    },
    serialize: (lines) =>
      disposed ? '' : serializer.serialize({ excludeAltBuffer: true, excludeModes: true, ...(lines === undefined ? {} : { scrollback: lines }) }),
    renderer: () => (gpu?.drawing() ? 'webgl' : 'dom'),
    dispose() {
      if (disposed) return;
      disposed = true;
      // Disposing the terminal disposes the add-ons loaded into it, the last loaded first.
      term.dispose();
    },
  };
  widget.fit();
  return widget;
}
