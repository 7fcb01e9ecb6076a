// The main window's operations, the file dialogs, the system opener and the host log,
// as the view uses them.
import { appWindow, dialog, log, type LogLevel, opener } from './transport';

export type { CloseRequestedEvent, LogLevel, OpenDialogOptions, PhysicalSize, Unlisten, WindowTheme } from './transport';
export { DRAG_REGION_ATTRIBUTE } from './transport';

export const mainWindow = appWindow;
export const fileDialog = dialog;

export function openUrl(url: string): Promise<void> {
  return opener.openUrl(url);
}

/** Writes one record to the host log (1 trace … 5 error). */
export function writeLog(level: LogLevel, message: string): Promise<void> {
  return log(level, message);
}
