// A change of the settings document: a pure function from the document as it stands to
// the next one. The section writers build them and the settings store applies them.
import type { SettingsDocument } from '../bridge/types';

export type SettingsChange = (current: SettingsDocument) => SettingsDocument;
