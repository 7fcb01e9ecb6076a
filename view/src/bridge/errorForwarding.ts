// Forwards the page's uncaught errors and unhandled promise rejections to the host log,
// one error record each. These are the only records the view writes.
import type { LogLevel } from './wire';

const ERROR_LEVEL: LogLevel = 5;

export function uncaughtErrorText(event: Pick<ErrorEvent, 'message' | 'filename' | 'lineno'>): string {
  // Errors of scripts without a source (evaluated text) may carry no file name at all.
  return `[ui] ${event.message} (${event.filename ?? ''}:${event.lineno ?? 0})`;
}

export function rejectionText(reason: unknown): string {
  let text: string;
  try {
    text = String(reason);
  } catch {
    // A reason without any text form (an object with no prototype).
    text = Object.prototype.toString.call(reason);
  }
  return `[ui] promessa rejeitada: ${text}`;
}

/**
 * Reports an error that was caught to keep other work going, as if it had escaped:
 * the page's error notification fires (and so the host log gets it).
 */
export function reportUncaught(error: unknown, target: Window = window): void {
  const report = (target as Window & { reportError?: (e: unknown) => void }).reportError;
  if (typeof report === 'function') {
    report.call(target, error);
    return;
  }
  const message = error instanceof Error ? error.message : String(error);
  target.dispatchEvent(new ErrorEvent('error', { error, message, filename: '', lineno: 0 }));
}

/** Subscribes to the page's error notifications; returns the unsubscribe operation. */
export function installErrorForwarding(
  target: Window,
  log: (level: LogLevel, message: string) => Promise<unknown>,
): () => void {
  const send = (message: string) => {
    try {
      // A failing log call is ignored: reporting it would only loop back here.
      void log(ERROR_LEVEL, message).catch(() => {});
    } catch {
      /* ignored as well */
    }
  };
  const onError = (event: ErrorEvent) => send(uncaughtErrorText(event));
  const onRejection = (event: PromiseRejectionEvent) => send(rejectionText(event.reason));
  target.addEventListener('error', onError);
  target.addEventListener('unhandledrejection', onRejection);
  return () => {
    target.removeEventListener('error', onError);
    target.removeEventListener('unhandledrejection', onRejection);
  };
}
