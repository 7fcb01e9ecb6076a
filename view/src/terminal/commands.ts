// Terminal commands for the pane menu, the tab store and (later) the keyboard actions:
// copy, paste (with the multi-line question), clear, focus, zoom, and the moves between the
// shell's prompts.
import type { Terminal } from '@xterm/xterm';
import type { ClipboardSelection } from '../bridge/window';
import type { ConfirmRequest } from '../stores/ui';
import type { TerminalOptions } from './options';
import { isMultiline, lineCount, pastePreview, safePasteText } from './paste';
import type { TerminalRegistry } from './registry';

export interface ClipboardAccess {
  readText(selection: ClipboardSelection): Promise<string>;
  writeText(selection: ClipboardSelection, text: string): Promise<void>;
}

export interface TerminalCommandDeps {
  registry: TerminalRegistry;
  options: TerminalOptions;
  clipboard: ClipboardAccess;
  askConfirm(request: ConfirmRequest): Promise<boolean>;
  t(key: string, values?: Record<string, unknown>): string;
}

export function createTerminalCommands({ registry, options, clipboard, askConfirm, t }: TerminalCommandDeps) {
  const activeTerm = (): Terminal | undefined => registry.active()?.term;

  /**
   * The paste path every paste takes: removes the control characters, asks before
   * pasting several lines (showing what will be pasted), then lets the widget paste.
   */
  async function pasteText(term: Terminal, pasted: string): Promise<void> {
    const text = safePasteText(pasted);
    if (text === '') return;
    if (options.behaviour().confirmMultilinePaste && isMultiline(text)) {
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

  return {
    /** Copies a non-empty selection and clears it; a failed clipboard write is left to the caller's log. */
    copySelection(term: Terminal | undefined = activeTerm()): Promise<void> {
      if (!term || !term.hasSelection()) return Promise.resolve();
      const text = term.getSelection();
      if (text === '') return Promise.resolve();
      const written = clipboard.writeText('clipboard', text);
      term.clearSelection();
      return written;
    },
    pasteText,
    /** Pastes the clipboard, or the primary selection; a failed read rejects, for the caller's log. */
    async pasteFromClipboard(
      term: Terminal | undefined = activeTerm(),
      selection: ClipboardSelection = 'clipboard',
    ): Promise<void> {
      if (!term) return;
      await pasteText(term, await clipboard.readText(selection));
    },
    clear(): void {
      activeTerm()?.clear();
    },
    focus(): void {
      activeTerm()?.focus();
    },
    zoom(change: 1 | -1 | 'reset'): void {
      options.zoom(change);
    },
    /** Scrolls the active terminal to its previous (-1) or next (1) prompt. */
    scrollToPrompt(step: -1 | 1): void {
      registry.active()?.prompts.scrollToPrompt(step);
    },
    /** Selects the output of the last command that ended in this terminal (the active one by default). */
    selectLastOutput(term: Terminal | undefined = activeTerm()): void {
      registry
        .all()
        .find((entry) => entry.term === term)
        ?.prompts.selectLastOutput();
    },
    /** Whether a command's output can be selected there now. */
    hasLastOutput(term: Terminal | undefined = activeTerm()): boolean {
      return registry.all().find((entry) => entry.term === term)?.prompts.hasLastOutput() ?? false;
    },
  };
}

export type TerminalCommands = ReturnType<typeof createTerminalCommands>;
