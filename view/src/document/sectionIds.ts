// The settings dialog's sections, in the order of its navigation column.
export const SETTINGS_SECTIONS = [
  'general',
  'appearance',
  'layout',
  'language',
  'shells',
  'keybindings',
  'advanced',
  'about',
] as const;

export type SettingsSectionId = (typeof SETTINGS_SECTIONS)[number];

/** The only section that needs no settings document. */
export const ALWAYS_AVAILABLE: SettingsSectionId = 'about';
