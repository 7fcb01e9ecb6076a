// The main window's operations, its close request (which page handlers may veto), the
// file dialog, the system opener and the desktop's clipboard, over the wire's calls and
// events.
import { reportAsync, type Transport, type Unlisten } from './wire';

export interface CloseRequestedEvent {
  preventDefault(): void;
  readonly defaultPrevented: boolean;
}

export type WindowTheme = 'light' | 'dark' | null;

/** The desktop's clipboard, or its primary selection (the text last selected anywhere). */
export type ClipboardSelection = 'clipboard' | 'primary';

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface DialogFilter {
  name: string;
  extensions: string[];
  /** Also every file the system may run as a program, whatever its name. */
  executables?: boolean;
}

export interface OpenDialogOptions {
  title?: string;
  /** Pick a folder instead of files. */
  directory?: boolean;
  multiple?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
}

// Events the host sends about the main window.
const EVENT_CLOSE_REQUESTED = 'window:close-requested';
const EVENT_RESIZED = 'window:resized';

type CloseHandler = (event: CloseRequestedEvent) => void | Promise<void>;

export function createWindowApi(transport: Transport) {
  const invoke = <T = void>(cmd: string, args: Record<string, unknown> = {}) => transport.invoke<T>(cmd, args);
  const closeHandlers = new Set<CloseHandler>();

  /** Runs the close-request handlers; destroys the window unless one vetoed. */
  async function requestClose(): Promise<void> {
    let prevented = false;
    const event: CloseRequestedEvent = {
      preventDefault() {
        prevented = true;
      },
      get defaultPrevented() {
        return prevented;
      },
    };
    for (const handler of [...closeHandlers]) {
      try {
        await handler(event);
      } catch (error) {
        reportAsync(error);
      }
    }
    if (!prevented) await invoke('window:destroy');
  }

  return {
    minimize: () => invoke('window:minimize'),
    toggleMaximize: () => invoke('window:toggle_maximize'),
    /** Asks to close: the close-request handlers may veto, otherwise the window goes. */
    close: requestClose,
    destroy: () => invoke('window:destroy'),
    isMaximized: () => invoke<boolean>('window:is_maximized'),
    isFullscreen: () => invoke<boolean>('window:is_fullscreen'),
    /** False when the web view has only a software GL: terminals then draw without WebGL. */
    hardwareAcceleration: () => invoke<boolean>('window:hardware_acceleration'),
    setFullscreen: (fullscreen: boolean) => invoke('window:set_fullscreen', { fullscreen }),
    setTheme: (theme: WindowTheme) => invoke('window:set_theme', { theme }),
    setFocus: () => invoke('window:set_focus'),
    /** The title task bars and window switchers show. */
    setTitle: (title: string) => invoke('window:set_title', { title }),
    /** Asks the desktop to draw the user to the window; the window clears it once focused. */
    setUrgent: (urgent: boolean) => invoke('window:set_urgent', { urgent }),
    startDragging: () => invoke('window:start_dragging'),
    /** Called after every resize with the new inner size in physical pixels. */
    onResized: (handler: (size: PhysicalSize) => void): Promise<Unlisten> =>
      transport.listen<PhysicalSize>(EVENT_RESIZED, handler),
    /** Called when the window is asked to close (from the page or the window manager). */
    onCloseRequested: (handler: CloseHandler): Promise<Unlisten> => {
      closeHandlers.add(handler);
      return Promise.resolve(() => {
        closeHandlers.delete(handler);
      });
    },
    /** Makes the window manager's close request go through the close-request handlers. */
    listenCloseRequested: (): Promise<Unlisten> =>
      transport.listen(EVENT_CLOSE_REQUESTED, () => {
        void requestClose();
      }),
    /** A path, a list of paths (multiple), or null when cancelled. */
    openDialog: (options: OpenDialogOptions = {}) =>
      invoke<string | string[] | null>('dialog:open', { ...options }),
    /** Opens an http, https or mailto address with the system's default handler. */
    openUrl: (url: string) => invoke('opener:open_url', { url }),
    /** The selection's text; empty when no program offers text. */
    readClipboard: (selection: ClipboardSelection) => invoke<string>('clipboard:read_text', { selection }),
    writeClipboard: (selection: ClipboardSelection, text: string) =>
      invoke('clipboard:write_text', { selection, text }),
  };
}

export type WindowApi = ReturnType<typeof createWindowApi>;
