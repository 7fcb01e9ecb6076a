// The current search match in its own colour, as a widget add-on. A search selects the
// match it steps to, and the widget draws the selection above the search's colouring of
// that match, so the current match would look like any selected text. After every search
// this add-on lays a mark of the current-match colour over the selected match, on the
// layer above the selection; the next search moves it, clearing the highlights takes it
// away. The widget is taken through the members named below: widget.ts, the one file that
// uses the widget library itself, hands them over, with the search's result notifications.

interface Disposable {
  dispose(): void;
}

interface CellPosition {
  x: number;
  y: number;
}

/** What this add-on takes from the widget; its marker is the widget's own line marker. */
export interface MatchTerminal<Marker extends Disposable> {
  readonly cols: number;
  readonly buffer: { readonly active: { readonly baseY: number; readonly cursorY: number } };
  /** The selection in buffer cells, 0-based, its end exclusive. */
  getSelectionPosition(): { start: CellPosition; end: CellPosition } | undefined;
  registerMarker(cursorYOffset: number): Marker | undefined;
  registerDecoration(options: {
    marker: Marker;
    x: number;
    width: number;
    backgroundColor: string;
    layer: 'top';
  }): Disposable | undefined;
}

export class CurrentMatch<Marker extends Disposable> {
  private terminal: MatchTerminal<Marker> | null = null;
  private readonly marks: Disposable[] = [];
  private color: string | null = null;
  private subscription: Disposable | null = null;

  /** onResults: the search's notification after each search, its own re-searches included. */
  constructor(private readonly onResults: (listener: () => void) => Disposable) {}

  activate(terminal: MatchTerminal<Marker>): void {
    this.terminal = terminal;
    this.subscription = this.onResults(() => this.place());
  }

  /** The colour of the current match for the searches that follow. */
  searching(color: string): void {
    this.color = color;
  }

  /** Takes the mark away until the next search. */
  clear(): void {
    this.color = null;
    this.removeMarks();
  }

  dispose(): void {
    this.subscription?.dispose();
    this.subscription = null;
    this.removeMarks();
    this.terminal = null;
  }

  private removeMarks(): void {
    for (const mark of this.marks.splice(0)) mark.dispose();
  }

  // The selection is the current match right after a search: one mark for each row it covers.
  private place(): void {
    this.removeMarks();
    const terminal = this.terminal;
    const selection = terminal?.getSelectionPosition();
    if (!terminal || !selection || this.color === null) return;
    const { baseY, cursorY } = terminal.buffer.active;
    for (let row = selection.start.y; row <= selection.end.y; row++) {
      const x = row === selection.start.y ? selection.start.x : 0;
      const end = row === selection.end.y ? selection.end.x : terminal.cols;
      if (end <= x) continue;
      const marker = terminal.registerMarker(row - baseY - cursorY);
      if (!marker) continue;
      this.marks.push(marker);
      const mark = terminal.registerDecoration({ marker, x, width: end - x, backgroundColor: this.color, layer: 'top' });
      if (mark) this.marks.push(mark);
    }
  }
}
