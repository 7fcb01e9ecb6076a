// The widget's GPU renderer as a widget add-on: loads it, and drops to the DOM renderer
// the moment it cannot start or its context is lost. The engine keeps only so many live
// GPU contexts (about 16) and takes the oldest away when another pane makes a new one.
// The renderer would wait three seconds for the context to come back, leaving the pane
// blank meanwhile, and a context won back would only take another pane's: so the DOM
// renderer takes over at once. The widget is taken through the members named below and
// the renderer is made by the given factory: widget.ts, the one file that uses the
// widget library itself, hands both over.

/** The widget's own GPU renderer add-on. */
export interface GpuRenderer {
  dispose(): void;
}

/** What this add-on takes from the widget. */
export interface GpuTerminal<R extends GpuRenderer> {
  readonly element: HTMLElement | undefined;
  loadAddon(renderer: R): void;
}

/** Whether the GPU draws just now, and when it stops. */
export interface GpuState {
  drawing(): boolean;
  /** Called once the DOM renderer has taken over; returns the unsubscribe. */
  onFallBack(listener: () => void): () => void;
}

interface Drawing {
  renderer: GpuRenderer;
  context: WebGL2RenderingContext | null;
  stopWatching(): void;
}

function disposeQuietly(renderer: GpuRenderer): void {
  try {
    renderer.dispose();
  } catch {
    // The DOM renderer takes over whatever state the GPU renderer was left in.
  }
}

export class GpuFallback<R extends GpuRenderer> implements GpuState {
  private gpu: Drawing | null = null;
  private readonly fallBackListeners = new Set<() => void>();

  constructor(private readonly createRenderer: () => R) {}

  activate(terminal: GpuTerminal<R>): void {
    const element = terminal.element;
    if (!element || this.gpu) return;
    const renderer = this.load(terminal);
    if (!renderer) return;
    const onContextLost = (event: Event) => {
      if (event.target instanceof HTMLCanvasElement) this.drop(true);
    };
    // The loss event does not bubble, so it is caught on its way down to the canvas.
    element.addEventListener('webglcontextlost', onContextLost, true);
    // The renderer's own canvas; the others beside it draw in 2D and answer null.
    const canvases = element.querySelectorAll<HTMLCanvasElement>('.xterm-screen canvas');
    this.gpu = {
      renderer,
      context: [...canvases].map((canvas) => canvas.getContext('webgl2')).find((context) => context !== null) ?? null,
      stopWatching: () => element.removeEventListener('webglcontextlost', onContextLost, true),
    };
  }

  drawing(): boolean {
    return this.gpu !== null;
  }

  onFallBack(listener: () => void): () => void {
    this.fallBackListeners.add(listener);
    return () => this.fallBackListeners.delete(listener);
  }

  dispose(): void {
    this.drop(false);
    this.fallBackListeners.clear();
  }

  // The renderer loaded into the widget, or null where it cannot start (no usable GPU
  // context): the DOM renderer then draws, silently.
  private load(terminal: GpuTerminal<R>): R | null {
    let renderer: R | undefined;
    try {
      renderer = this.createRenderer();
      terminal.loadAddon(renderer);
      return renderer;
    } catch {
      if (renderer) disposeQuietly(renderer);
      return null;
    }
  }

  private drop(lost: boolean): void {
    const gpu = this.gpu;
    this.gpu = null;
    if (!gpu) return;
    gpu.stopWatching();
    disposeQuietly(gpu.renderer);
    for (const listener of [...this.fallBackListeners]) listener();
    // A context given up is freed now rather than at garbage collection, so that
    // meanwhile it does not count against the other panes.
    if (!lost) gpu.context?.getExtension('WEBGL_lose_context')?.loseContext();
  }
}
