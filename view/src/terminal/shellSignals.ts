// What a program signals to its terminal, as a widget add-on: the bell, notification
// requests (OSC 9 and 777), the shell's prompt and command marks (OSC 133) and its
// folder (OSC 7), each read by oscSequences.ts and handed to one listener as a
// TerminalSignal. The prompts and commands the marks delimit are kept as markers on
// their lines, so the terminal can scroll from prompt to prompt and select the last
// command's output. The widget is taken through the members named below (widget.ts,
// the one file that uses the widget library itself, loads this add-on into it).
import { readFolder, readNotify777, readNotify9, readShellMark, type NotifyRequest, type ShellMark } from './oscSequences';
import { Teardown } from './teardown';

/** One thing the program in a terminal signalled. */
export type TerminalSignal =
  | { type: 'bell' }
  | ({ type: 'notify' } & NotifyRequest)
  | { type: 'mark'; mark: ShellMark }
  | { type: 'folder'; path: string };

interface Subscription {
  dispose(): void;
}

/** A line the widget follows as its buffer scrolls; -1 and disposed once trimmed away. */
export interface LineMarker {
  readonly line: number;
  readonly isDisposed: boolean;
  dispose(): void;
}

/** What this add-on takes from the widget. */
export interface SignalTerminal {
  readonly parser: { registerOscHandler(ident: number, callback: (data: string) => boolean): Subscription };
  onBell(listener: () => void): Subscription;
  registerMarker(cursorYOffset?: number): LineMarker | undefined;
  readonly buffer: { readonly active: { readonly viewportY: number; readonly cursorX: number } };
  scrollToLine(line: number): void;
  selectLines(start: number, end: number): void;
}

/** The prompts as landmarks in the terminal's scroll-back. */
export interface PromptLandmarks {
  /** Scrolls the nearest prompt above (-1) or below (1) the top of the view to the top; false when there is none. */
  scrollToPrompt(step: -1 | 1): boolean;
  /** Selects the output of the last command that has ended; false when there is none in the buffer. */
  selectLastOutput(): boolean;
  /** Whether the last command that ended still has output in the buffer. */
  hasLastOutput(): boolean;
}

interface Command {
  /** The line its output starts on (or its command line, when the shell gave no output mark). */
  start: LineMarker | null;
  startsBelow: boolean;
  end: LineMarker | null;
  /** The cursor's column at its end: 0 means the output ended with a line break. */
  endColumn: number;
}

const live = (marker: LineMarker | null | undefined): marker is LineMarker =>
  marker !== null && marker !== undefined && !marker.isDisposed && marker.line >= 0;

export class ShellSignals implements PromptLandmarks {
  private readonly teardown = new Teardown();
  private terminal: SignalTerminal | null = null;
  private prompts: LineMarker[] = [];
  /** The command being read or run, from its command line's mark to its end. */
  private current: Command | null = null;
  private lastEnded: Command | null = null;

  constructor(
    private readonly listener: (signal: TerminalSignal) => void,
    /** This machine's names, for OSC 7 (besides "localhost" and none). */
    private readonly localNames: () => readonly string[] = () => [],
  ) {}

  activate(terminal: SignalTerminal): void {
    if (this.terminal || this.teardown.ended) return;
    this.terminal = terminal;
    // Each handler takes its sequence whether it reads it or not: nothing else answers these.
    const handle = (ident: number, read: (data: string) => void) =>
      terminal.parser.registerOscHandler(ident, (data) => {
        read(data);
        return true;
      });
    this.teardown.add(
      terminal.onBell(() => this.listener({ type: 'bell' })),
      handle(9, (data) => this.notify(readNotify9(data))),
      handle(777, (data) => this.notify(readNotify777(data))),
      handle(133, (data) => {
        const mark = readShellMark(data);
        if (!mark) return;
        this.record(mark);
        this.listener({ type: 'mark', mark });
      }),
      handle(7, (data) => {
        const path = readFolder(data, this.localNames());
        if (path !== null) this.listener({ type: 'folder', path });
      }),
      () => this.forgetAll(),
    );
  }

  private notify(request: NotifyRequest | null): void {
    if (request) this.listener({ type: 'notify', ...request });
  }

  private marker(): LineMarker | null {
    return this.terminal?.registerMarker(0) ?? null;
  }

  private record(mark: ShellMark): void {
    switch (mark.kind) {
      case 'prompt': {
        this.prompts = this.prompts.filter(live);
        const marker = this.marker();
        if (marker) this.prompts.push(marker);
        return;
      }
      case 'command':
        this.dropCommand(this.current);
        this.current = { start: this.marker(), startsBelow: true, end: null, endColumn: 0 };
        return;
      case 'output': {
        const command = this.current ?? { start: null, startsBelow: false, end: null, endColumn: 0 };
        command.start?.dispose();
        command.start = this.marker();
        command.startsBelow = false;
        this.current = command;
        return;
      }
      case 'end': {
        const command = this.current;
        this.current = null;
        if (!command) return;
        command.end = this.marker();
        command.endColumn = this.terminal?.buffer.active.cursorX ?? 0;
        this.dropCommand(this.lastEnded);
        this.lastEnded = command;
        return;
      }
    }
  }

  private dropCommand(command: Command | null): void {
    command?.start?.dispose();
    command?.end?.dispose();
  }

  private forgetAll(): void {
    for (const marker of this.prompts) marker.dispose();
    this.prompts = [];
    this.dropCommand(this.current);
    this.dropCommand(this.lastEnded);
    this.current = null;
    this.lastEnded = null;
  }

  scrollToPrompt(step: -1 | 1): boolean {
    const terminal = this.terminal;
    if (!terminal) return false;
    const top = terminal.buffer.active.viewportY;
    const lines = this.prompts.filter(live).map((marker) => marker.line);
    const target = step < 0 ? lines.filter((line) => line < top).pop() : lines.find((line) => line > top);
    if (target === undefined) return false;
    terminal.scrollToLine(target);
    return true;
  }

  // The first and last line of the last ended command's output, null when it has none left.
  private lastOutput(): [number, number] | null {
    const command = this.lastEnded;
    if (!command || !live(command.start) || !live(command.end)) return null;
    const first = command.start.line + (command.startsBelow ? 1 : 0);
    const last = command.end.line - (command.endColumn === 0 ? 1 : 0);
    return last < first ? null : [first, last];
  }

  hasLastOutput(): boolean {
    return this.lastOutput() !== null;
  }

  selectLastOutput(): boolean {
    const lines = this.lastOutput();
    if (!this.terminal || !lines) return false;
    this.terminal.selectLines(lines[0], lines[1]);
    return true;
  }

  dispose(): void {
    this.teardown.dispose();
  }
}
