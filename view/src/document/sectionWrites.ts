// How each section of the settings dialog writes the document: General merges its
// changed fields into what `general` holds (members owned by others stay), the terminal
// sections rewrite the whole section from its values read with defaults, and Language
// replaces `language`. Each returns a change for the settings store's update.
import type { SettingsDocument } from '../bridge/types';
import type { LanguageSetting } from '../i18n/languages';
import type { SettingsChange } from './change';
import {
  type AppearanceSection,
  type GeneralSection,
  type LayoutSection,
  readAppearance,
  readLayoutSection,
  readTerminal,
  type TerminalSection,
} from './readSections';

function objectOrEmpty(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

export function writeGeneral(patch: Partial<GeneralSection>): SettingsChange {
  return (document) => ({ ...document, general: { ...objectOrEmpty(document.general), ...patch } });
}

export function writeAppearance(patch: Partial<AppearanceSection>): SettingsChange {
  return (document) => ({ ...document, appearance: { ...readAppearance(document), ...patch } });
}

export function writeLayout(patch: Partial<LayoutSection>): SettingsChange {
  return (document) => ({ ...document, layout: { ...readLayoutSection(document.layout), ...patch } });
}

export function writeTerminal(patch: Partial<TerminalSection>): SettingsChange {
  return (document) => ({ ...document, terminal: { ...readTerminal(document), ...patch } });
}

export function writeLanguage(language: LanguageSetting): SettingsChange {
  return (document: SettingsDocument) => ({ ...document, language });
}
