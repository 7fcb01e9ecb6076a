// How the Advanced section writes the document: the `terminal` section rewritten whole,
// its current values read with defaults (unknown members dropped), then the change.
import type { SettingsDocument } from '../../bridge/types';
import { readTerminal, type TerminalSection } from '../readSections';

export function writeTerminal(document: SettingsDocument, change: Partial<TerminalSection>): SettingsDocument {
  return { ...document, terminal: { ...readTerminal(document), ...change } };
}
