// One widget and its session: a reopened tab's scroll-back shown first, spawn at the fitted
// size (or take back a running session, its recent output first, after the page's process
// died), paced output, ordered input, text and bytes alike (queued until the session id is
// known, a refusal shown; typed text shared with the cells broadcast marks),
// exit and spawn-failure display, Enter to restart, the key, paste (middle click
// included), wheel, selection, title and size rules, what the program signals (a visual
// bell while on screen), and one list of what it must undo, run once whatever the state.
import type { StoreApi } from 'zustand/vanilla';
import type { HostApi } from '../bridge/commands';
import type { SessionMessage } from '../bridge/types';
import { type BroadcastState, isSharedInput, sharedWith } from '../stores/broadcast';
import type { TabsState } from '../stores/tabs';
import type { ClipboardAccess, TerminalCommands } from './commands';
import type { TerminalOptions } from './options';
import type { TerminalRegistry } from './registry';
import { isOpenableLink } from './links';
import type { TerminalSignal } from './shellSignals';
import { separatorLine, withoutSeparators } from './restoredSeparator';
import { Teardown } from './teardown';
import { traceStep } from '../bridge/keyTrace';
import { markOnce } from '../bridge/startMarks';
import { createWidget, showsAlternateScreen, type Widget } from './widget';
import type { OutputTurns } from './outputTurns';
import { WritePacer } from './writePacer';
import { xtermKeyBytes } from './xtermKeys';

export const RESIZE_DEBOUNCE_MS = 50;

const DIM = '\x1b[2m';
const RED = '\x1b[31m';
const RESET = '\x1b[0m';

export interface PaneTab {
  id: string;
  profileId: string;
  cwd?: string;
  /** Run in place of the profile's program. */
  command?: readonly string[];
  /** A running session to take back instead of starting a shell. */
  attachTo?: string;
}

/** Where a pane reports its program's output and signals. */
export interface PaneSignals {
  output(tabId: string): void;
  signal(tabId: string, signal: TerminalSignal): void;
  /** True while the user sees the terminal. */
  onScreen(tabId: string): boolean;
  /** This machine's names, for the folders programs announce. */
  localNames(): readonly string[];
}

/** The class the pane wears for the length of its visual bell (its animation ends it). */
export const VISUAL_BELL_CLASS = 'is-ringing';

/** What a pane needs from the rest of the page. */
export interface PaneServices {
  tabs: StoreApi<TabsState>;
  /** The grid cells that share typed input. */
  broadcast: StoreApi<BroadcastState>;
  session: Pick<HostApi['session'], 'spawn' | 'attach' | 'write' | 'writeBytes' | 'resize' | 'kill'>;
  openUrl(url: string): Promise<unknown>;
  t(key: string, values?: Record<string, unknown>): string;
  clipboard: ClipboardAccess;
  options: TerminalOptions;
  registry: TerminalRegistry;
  commands: TerminalCommands;
  signals: PaneSignals;
  /** The turns of the terminals' output on the page's thread: the focused one's first. */
  output: OutputTurns;
  /** True for a key combination bound to an action (none of the keys a full-screen program takes while one runs): the global key handler runs it. */
  isBoundEvent(event: KeyboardEvent, fullScreenProgram: boolean): boolean;
  /** Logs a failure the user does not see (through the page's error forwarding). */
  report(error: unknown): void;
}

// The failure policies of the work the pane starts and does not wait for. A failure that
// shows (a shell that cannot start) is written into the terminal where it happens.

/** A resize fails for a session that has just ended (its end shows in the pane); the next resize sends the size again. */
function ignoreFailure(work: Promise<unknown>): void {
  work.catch(() => {});
}

/** Any other failure is logged: the user sees nothing of a lost write, kill or clipboard copy. */
function logFailure(work: Promise<unknown>, report: (error: unknown) => void): Promise<void> {
  return work.then(
    () => {},
    (error: unknown) => report(error),
  );
}

/** One piece of input: text from the keyboard or a paste (sent as UTF-8), or bytes (mouse reports) sent as they are. */
interface Input {
  data: string;
  bytes: boolean;
}

export class PaneSession {
  readonly widget: Widget;
  private sessionId: string | null = null;
  private exited = false;
  private readonly pending: Input[] = [];
  private writeChain: Promise<void> = Promise.resolve();
  private inputRefused = false;
  private readonly pacer: WritePacer;
  /** Everything this pane must undo, timers and listeners included, added where each is taken. */
  private readonly teardown = new Teardown();
  private spawnedSize = { cols: 0, rows: 0 };

  private readonly tabs: StoreApi<TabsState>;

  constructor(
    private readonly tab: PaneTab,
    private readonly services: PaneServices,
    /** The pane element: mouse wheel and paste are caught here, its size is watched. */
    private readonly pane: HTMLElement,
    /** The element the widget lives in. */
    private readonly host: HTMLElement,
  ) {
    this.tabs = services.tabs;
    this.widget = createWidget({
      host,
      options: services.options.widgetOptions(),
      renderer: services.options.renderer(),
      onLink: (event, uri) => {
        if (!event.ctrlKey) return;
        if (isOpenableLink(uri)) this.log(services.openUrl(uri));
        else services.report(new Error(`terminal link not opened, only http, https and mailto addresses open: ${uri}`));
      },
      report: services.report,
      onSignal: (signal) => this.onSignal(signal),
      localNames: services.signals.localNames,
    });
    markOnce('first-terminal');
    this.teardown.add(this.widget);
    const { term } = this.widget;
    const lane = services.output.lane(tab.id, {
      write: (data, done) => {
        markOnce('first-output');
        this.widget.write(data, done);
      },
    });
    this.teardown.add(lane);
    this.pacer = new WritePacer(lane);
    this.teardown.add(this.pacer);
    services.registry.register(tab.id, {
      term,
      search: this.widget.search,
      prompts: this.widget.prompts,
      element: host,
      fit: () => this.widget.fit(),
      applyOptions: (options) => this.widget.applyOptions(options),
      serialize: (lines) => this.widget.serialize(lines),
      receive: (data) => this.input({ data, bytes: false }),
    });
    this.teardown.add(() => services.registry.unregister(tab.id, term));
    this.installRules();
    this.showRestored(services.registry.takeRestored(tab.id));
    this.spawn();
    this.watchSize();
  }

  private installRules(): void {
    const { term } = this.widget;
    const { host } = this;
    const { options, commands, clipboard, session, isBoundEvent } = this.services;

    term.attachCustomKeyEventHandler((event) => {
      if (
        event.type === 'keydown' &&
        event.ctrlKey &&
        !event.shiftKey &&
        !event.altKey &&
        event.code === 'KeyC' &&
        term.hasSelection() &&
        options.behaviour().ctrlCCopiesSelection
      ) {
        event.preventDefault();
        this.log(commands.copySelection(term));
        return false;
      }
      // Given back unhandled for key down, press and up alike, so a bound combo never
      // becomes input.
      if (isBoundEvent(event, showsAlternateScreen(term))) return false;
      const bytes = xtermKeyBytes(event, { applicationKeypad: term.modes.applicationKeypadMode });
      if (bytes === null) return true;
      // Sent as the widget sends typed keys; the key's own default (a typed character) is prevented.
      if (event.type === 'keydown') {
        event.preventDefault();
        term.input(bytes, true);
      }
      return false;
    });

    const onPaste = (event: ClipboardEvent) => {
      const text = event.clipboardData?.getData('text/plain') ?? '';
      event.preventDefault();
      event.stopImmediatePropagation();
      this.log(commands.pasteText(term, text));
    };
    // The middle button pastes the primary selection when pressed on the terminal or its
    // padding (not on what the chrome shows in the pane, a grid cell's header). The
    // defaults of its press, release and click are prevented always: the webview's own
    // middle-click paste would paste a second time, and the clipboard. A program that
    // reads the mouse gets the click instead, unless Shift is held.
    const onMiddleButton = (event: MouseEvent) => {
      if (event.button !== 1) return;
      event.preventDefault();
      if (event.type !== 'mousedown') return;
      const onTerminal = event.target === this.pane || (event.target instanceof Node && host.contains(event.target));
      if (!onTerminal) return;
      if (term.modes.mouseTrackingMode !== 'none' && !event.shiftKey) return;
      this.log(commands.pasteFromClipboard(term, 'primary'));
    };
    // The webview pastes a middle click into the focused element wherever the click lands:
    // a click on the tab bar, a tab or the find bar while this terminal has the focus would
    // paste into it. Only a click on the terminal itself pastes.
    const document = this.pane.ownerDocument;
    const onMiddleElsewhere = (event: MouseEvent) => {
      if (event.button !== 1 || (event.target instanceof Node && this.pane.contains(event.target))) return;
      if (this.pane.contains(document.activeElement)) event.preventDefault();
    };
    const middleButtonEvents = ['mousedown', 'mouseup', 'auxclick'] as const;
    const middleReleaseEvents = ['mouseup', 'auxclick'] as const;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey) return;
      event.preventDefault();
      event.stopPropagation();
      commands.zoom(event.deltaY < 0 ? 1 : -1);
    };
    // Capturing on the pane runs before the widget's own listeners below it.
    this.pane.addEventListener('paste', onPaste, true);
    for (const type of middleButtonEvents) this.pane.addEventListener(type, onMiddleButton, true);
    for (const type of middleReleaseEvents) document.addEventListener(type, onMiddleElsewhere, true);
    this.pane.addEventListener('wheel', onWheel, { capture: true, passive: false });
    const onBellEnd = (event: AnimationEvent) => {
      if (event.target === this.pane) this.pane.classList.remove(VISUAL_BELL_CLASS);
    };
    this.pane.addEventListener('animationend', onBellEnd);
    this.teardown.add(() => {
      this.pane.removeEventListener('animationend', onBellEnd);
      this.pane.classList.remove(VISUAL_BELL_CLASS);
      this.pane.removeEventListener('paste', onPaste, true);
      for (const type of middleButtonEvents) this.pane.removeEventListener(type, onMiddleButton, true);
      for (const type of middleReleaseEvents) document.removeEventListener(type, onMiddleElsewhere, true);
      this.pane.removeEventListener('wheel', onWheel, { capture: true });
    });

    this.teardown.add(
      // Selected text becomes the primary selection (and, with copy on select, the
      // clipboard's).
      term.onSelectionChange(() => {
        if (!term.hasSelection()) return;
        const text = term.getSelection();
        if (text === '') return;
        this.log(clipboard.writeText('primary', text));
        if (options.behaviour().copyOnSelect) this.log(clipboard.writeText('clipboard', text));
      }),
      term.onData((data) => this.typed(data)),
      // Mouse reports in the X10 and normal encodings: bytes above 127 that are not UTF-8.
      term.onBinary((data) => this.input({ data, bytes: true })),
      term.onTitleChange((title) => this.tabs.getState().setShellTitle(this.tab.id, title)),
      term.onResize(({ cols, rows }) => {
        if (this.sessionId !== null) ignoreFailure(session.resize(this.sessionId, cols, rows));
      }),
    );
  }

  // A reopened tab shows what its closed terminal held, and a dim line saying so, above the
  // new shell's prompt: written ahead of the spawn, it comes before any of the shell's output.
  // The lines of earlier restores are left out: one line marks where the new shell starts.
  private showRestored(scrollback: string | null): void {
    if (scrollback === null) return;
    const line = separatorLine(this.services.t('terminal.restored'));
    this.pacer.write(`${withoutSeparators(scrollback)}${RESET}\r\n${line}\r\n`);
  }

  private spawn(): void {
    const { term } = this.widget;
    this.spawnedSize = { cols: term.cols, rows: term.rows };
    const { session } = this.services;
    const onMessage = (message: SessionMessage) => this.onMessage(message);
    const started =
      this.tab.attachTo !== undefined
        ? session.attach(this.tab.attachTo, term.cols, term.rows, onMessage)
        : session.spawn(this.tab.profileId, term.cols, term.rows, onMessage, this.tab.cwd ?? null, this.tab.command ?? null);
    started.then(
        (sessionId) => this.spawned(sessionId),
        (error: unknown) => {
          if (this.teardown.ended) return;
          const text = error instanceof Error ? error.message : String(error);
          this.showEnd(RED, this.services.t('terminal.spawnError', { error: text }), null);
        },
      );
  }

  private spawned(sessionId: string): void {
    const { session } = this.services;
    if (this.teardown.ended) {
      this.log(session.kill(sessionId));
      return;
    }
    if (this.exited) return;
    this.sessionId = sessionId;
    // The session ends with the pane, unless it has ended by itself before.
    this.teardown.add(() => {
      if (this.sessionId !== null) this.log(session.kill(this.sessionId));
      this.sessionId = null;
    });
    this.tabs.getState().setRunning(this.tab.id, sessionId);
    // A refit while the spawn was pending must still reach the shell.
    const { cols, rows } = this.widget.term;
    if (cols !== this.spawnedSize.cols || rows !== this.spawnedSize.rows) {
      ignoreFailure(session.resize(sessionId, cols, rows));
    }
    for (const input of this.pending.splice(0)) this.send(input);
  }

  private onMessage(message: SessionMessage): void | Promise<void> {
    if (this.teardown.ended) return;
    if (message.type === 'data') {
      this.services.signals.output(this.tab.id);
      return this.pacer.write(message.data);
    }
    const { t } = this.services;
    const code = message.code;
    const text = code === null ? t('terminal.exitedNoCode') : t('terminal.exited', { code });
    this.showEnd(DIM, text, code);
  }

  private onSignal(signal: TerminalSignal): void {
    if (this.teardown.ended) return;
    const { signals } = this.services;
    if (signal.type === 'bell' && signals.onScreen(this.tab.id)) this.ringVisualBell();
    signals.signal(this.tab.id, signal);
  }

  // The bell restarts its animation when it rings again before the last one ended.
  private ringVisualBell(): void {
    const { classList } = this.pane;
    classList.remove(VISUAL_BELL_CLASS);
    void this.pane.offsetWidth;
    classList.add(VISUAL_BELL_CLASS);
  }

  private showEnd(style: string, text: string, code: number | null): void {
    this.exited = true;
    this.sessionId = null;
    this.pending.length = 0;
    this.tabs.getState().setExited(this.tab.id, code);
    this.pacer.write(`\r\n${style}${text}${RESET}\r\n`);
  }

  // What is typed or pasted here also goes to the other cells marked as sharing input with
  // this one, as they are at this moment.
  private typed(data: string): void {
    traceStep('typed');
    this.input({ data, bytes: false });
    if (!isSharedInput(data)) return;
    const { broadcast, registry } = this.services;
    for (const id of sharedWith(broadcast.getState().members, this.tab.id)) registry.entry(id)?.receive(data);
  }

  private input(input: Input): void {
    if (this.teardown.ended) return;
    if (this.exited) {
      if (!input.bytes && input.data === '\r') this.tabs.getState().restart(this.tab.id);
      return;
    }
    if (this.sessionId !== null) this.send(input);
    else this.pending.push(input);
  }

  // Each write waits for the previous one, whatever its outcome, to keep input in order.
  // A refused write (a program that does not read its input, a paste past the host's
  // limit) shows the host's text in the terminal, once until a write is taken again.
  private send({ data, bytes }: Input): void {
    const sessionId = this.sessionId!;
    const { session } = this.services;
    this.writeChain = this.writeChain
      .then(() => (bytes ? session.writeBytes(sessionId, data) : session.write(sessionId, data)))
      .then(
        () => {
          this.inputRefused = false;
        },
        (error: unknown) => {
          // A lost write is always logged; the terminal shows the refusal once.
          this.services.report(error);
          if (this.teardown.ended || this.exited || this.inputRefused) return;
          this.inputRefused = true;
          const text = error instanceof Error ? error.message : String(error);
          this.pacer.write(`\r\n${RED}${text}${RESET}\r\n`);
        },
      );
  }

  private log(work: Promise<unknown>): void {
    void logFailure(work, this.services.report);
  }

  // The pane refits once its size has settled.
  private watchSize(): void {
    if (typeof ResizeObserver === 'undefined') return;
    let refit: ReturnType<typeof setTimeout> | null = null;
    const observer = new ResizeObserver(() => {
      if (refit !== null) clearTimeout(refit);
      refit = setTimeout(() => {
        refit = null;
        this.widget.fit();
      }, RESIZE_DEBOUNCE_MS);
    });
    observer.observe(this.pane);
    this.teardown.add(
      () => observer.disconnect(),
      () => {
        if (refit !== null) clearTimeout(refit);
      },
    );
  }

  /** Tab closed or restarting: end everything this widget owns, once. */
  dispose(): void {
    this.teardown.dispose();
  }
}
