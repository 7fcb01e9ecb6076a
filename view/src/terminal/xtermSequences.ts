// Control sequences the widget handles unlike xterm, handled here as xterm does, through the
// widget's parser hooks:
// - Save and restore cursor (ESC 7 / ESC 8, CSI s / CSI u) keep every attribute: the widget
//   saves the colours and flags but not the extended part (underline style and colour, the
//   link), so a restored underline was lost. The hooks run before the widget's own handling,
//   which then saves and restores the rest. (Upstream: InputHandler.saveCursor and
//   restoreCursor in xterm.js, which would copy savedCurAttrData.extended as well.)
// - Scroll down (CSI T) fills the rows it brings in with the current background, as scroll up
//   and insert line do: the widget fills them with the default one. (Upstream:
//   InputHandler.scrollDown, which would take _eraseAttrData() as scrollUp does.)
// A widget add-on; widget.ts finds the widget's input handler among its internals and hands
// it here. Where none is found, the widget handles the sequences by itself.

/** A value of the widget's attribute records that copies itself. */
interface Copyable {
  clone(): Copyable;
}

/** The parts of the widget's buffer these sequences use. */
export interface HandledBuffer {
  ybase: number;
  scrollTop: number;
  scrollBottom: number;
  savedCurAttrData: { extended: Copyable };
  lines: { set(index: number, line: unknown): void };
  getBlankLine(attributes: unknown): unknown;
}

/** The parts of the widget's input handler these sequences use. */
export interface InputHandlerParts {
  _activeBuffer: HandledBuffer;
  _curAttrData: { extended: Copyable };
  _eraseAttrData(): unknown;
  scrollDown(params: { params: number[] }): boolean;
}

interface Registration {
  dispose(): void;
}

/** The widget's parser hooks (its public parser interface). */
export interface SequenceParser {
  registerEscHandler(id: { final: string }, handler: () => boolean): Registration;
  registerCsiHandler(id: { final: string }, handler: (params: (number | number[])[]) => boolean): Registration;
}

/** What this add-on takes from the widget. */
export interface SequenceTerminal {
  readonly parser: SequenceParser;
}

export class XtermSequences {
  private readonly registrations: Registration[] = [];

  constructor(private readonly handler: InputHandlerParts | null) {}

  activate(terminal: SequenceTerminal): void {
    const handler = this.handler;
    if (!handler) return;
    // Returning false hands the sequence on to the widget's own handling.
    const save = () => {
      handler._activeBuffer.savedCurAttrData.extended = handler._curAttrData.extended.clone();
      return false;
    };
    const restore = () => {
      handler._curAttrData.extended = handler._activeBuffer.savedCurAttrData.extended.clone();
      return false;
    };
    const scrollDown = (params: (number | number[])[]) => {
      const first = params[0] ?? 0;
      if (params.length > 1 || typeof first !== 'number') return false;
      const buffer = handler._activeBuffer;
      const count = Math.min(first || 1, buffer.scrollBottom - buffer.scrollTop + 1);
      handler.scrollDown({ params: [count] });
      for (let row = 0; row < count; row++) {
        buffer.lines.set(buffer.ybase + buffer.scrollTop + row, buffer.getBlankLine(handler._eraseAttrData()));
      }
      return true;
    };
    const { parser } = terminal;
    this.registrations.push(
      parser.registerEscHandler({ final: '7' }, save),
      parser.registerCsiHandler({ final: 's' }, save),
      parser.registerEscHandler({ final: '8' }, restore),
      parser.registerCsiHandler({ final: 'u' }, restore),
      parser.registerCsiHandler({ final: 'T' }, scrollDown),
    );
  }

  dispose(): void {
    for (const registration of this.registrations.splice(0)) registration.dispose();
  }
}
