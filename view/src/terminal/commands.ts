// Terminal commands for the keyboard actions, the pane menu and the tab store:
// copy, paste (with the multi-line question), clear, focus, zoom and option
// changes applied to every live widget in place.
import type { Terminal } from '@xterm/xterm';
import { activeTerminalEntry, allTerminalEntries } from './registry';
import {
  getBehaviour,
  onWidgetOptionsChange,
  setAppearanceOptions,
  widgetOptions,
  zoom as zoomSteps,
  type AppearanceOptions,
} from './options';
import { isMultiline, lineCount, pastePreview } from './paste';
import { terminalServices } from './services';

function activeTerm(): Terminal | undefined {
  return activeTerminalEntry()?.term;
}

/** Copies a non-empty selection and clears it; a failed clipboard write is left to the caller's log. */
export function copySelection(term: Terminal | undefined = activeTerm()): Promise<void> {
  if (!term || !term.hasSelection()) return Promise.resolve();
  const text = term.getSelection();
  if (text === '') return Promise.resolve();
  const written = terminalServices().clipboard.writeText(text);
  term.clearSelection();
  return written;
}

/** The paste path: asks before pasting several lines, then lets the widget paste. */
export async function pasteText(term: Terminal, text: string): Promise<void> {
  if (text === '') return;
  if (getBehaviour().confirmMultilinePaste && isMultiline(text)) {
    const { t, askConfirm } = terminalServices();
    const yes = await askConfirm({
      title: t('paste.title'),
      message: t('paste.message', { count: lineCount(text), preview: pastePreview(text) }),
      confirmLabel: t('paste.confirm'),
      cancelLabel: t('paste.cancel'),
    });
    term.focus();
    if (!yes) return;
  }
  // The widget turns line breaks into CR and adds bracketed-paste markers when asked to.
  term.paste(text);
}

export async function pasteFromClipboard(term: Terminal | undefined = activeTerm()): Promise<void> {
  if (!term) return;
  let text: string;
  try {
    text = await terminalServices().clipboard.readText();
  } catch {
    return;
  }
  await pasteText(term, text);
}

export function clearTerminal(): void {
  activeTerm()?.clear();
}

export function focusTerminal(): void {
  activeTerm()?.focus();
}

export function zoom(change: 1 | -1 | 'reset'): void {
  zoomSteps(change);
}

export function setAppearance(options: AppearanceOptions): void {
  setAppearanceOptions(options);
}

// Every change of the widget options reaches every live widget; refitting one
// whose size changes sends its new size to the shell through the pane.
onWidgetOptionsChange(() => {
  const options = widgetOptions();
  for (const entry of allTerminalEntries()) {
    entry.applyOptions(options);
    if (entry.element.clientWidth > 0) entry.fit();
  }
});
