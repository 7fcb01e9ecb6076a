// Frame pacing as a widget add-on: the widget's row redraws go through a FramePacer,
// which counts the output written to the widget. The redraws are the method of the
// widget's renderer service that widget.ts finds among the widget's internals and hands
// over (it is the one file that reaches into them); where none is found the widget
// draws every frame, as it would by itself. The debouncer's own refresh draws the rows
// asked for at once, which the pacer uses for the first output after a quiet spell.
import { traceStep } from '../bridge/keyTrace';
import { browserClock, type FrameClock, FramePacer } from './framePacer';
import { Teardown } from './teardown';

/** The part of the widget's renderer service that output's redraws go through; its
 * debouncer holds the rows asked for until the next display frame. */
export interface RowRefreshes {
  refreshRows(start: number, end: number, isRedrawOnly?: boolean): void;
  _renderDebouncer?: { _innerRefresh?: () => void };
}

/** What this add-on takes from the widget. */
export interface PacedTerminal {
  readonly buffer: { readonly active: { readonly type: 'normal' | 'alternate' } };
}

export class FramePacing {
  private readonly teardown = new Teardown();
  private terminal: PacedTerminal | null = null;
  private pacer: FramePacer | null = null;

  constructor(
    private readonly rows: Partial<RowRefreshes> | null,
    private readonly clock: FrameClock = browserClock,
  ) {}

  activate(terminal: PacedTerminal): void {
    const service = this.rows;
    const refreshRows = service?.refreshRows;
    if (!service || !refreshRows || this.pacer || this.teardown.ended) return;
    this.terminal = terminal;
    const debouncer = service._renderDebouncer;
    const refreshNow = debouncer?._innerRefresh;
    const drawNow = refreshNow
      ? () => {
          refreshNow.call(debouncer);
          traceStep('rows drawn now');
        }
      : null;
    const draw = (start: number, end: number, redrawOnly: boolean) => {
      traceStep('rows asked');
      refreshRows.call(service, start, end, redrawOnly);
    };
    const pacer = new FramePacer(draw, this.clock, drawNow);
    this.pacer = pacer;
    this.teardown.add(pacer);
    const paced = (start: number, end: number, isRedrawOnly = false) => pacer.refresh(start, end, isRedrawOnly);
    service.refreshRows = paced;
    this.teardown.add(() => {
      if (service.refreshRows === paced) service.refreshRows = refreshRows;
    });
  }

  /** Output on its way to the widget. */
  wrote(data: string): void {
    // Full-screen programs draw in the alternate screen, which does not scroll; their
    // frames are theirs to pace, so only output to the normal screen counts.
    if (!this.pacer || !this.terminal || this.teardown.ended) return;
    this.pacer.wrote(this.terminal.buffer.active.type === 'alternate' ? 0 : data.length);
  }

  dispose(): void {
    this.teardown.dispose();
  }
}
