// The settings dialog: the navigation column, then the content pane with the shown
// section's header, the banners and the section. Only About shows before the settings
// document has loaded. Closing gives the keyboard focus back to the active terminal.
import { type ComponentType, useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { Modal } from '../ui/Modal';
import { SettingsBanners } from './SettingsBanners';
import { SettingsNav } from './SettingsNav';
import { ALWAYS_AVAILABLE, type SettingsSectionId } from '../document/sectionIds';
import { AboutSection } from './sections/AboutSection';
import { AdvancedSection } from './sections/AdvancedSection';
import { AppearanceSection } from './sections/AppearanceSection';
import { GeneralSection } from './sections/GeneralSection';
import { KeybindingsSection } from './sections/KeybindingsSection';
import { LanguageSection } from './sections/LanguageSection';
import { LayoutSection } from './sections/LayoutSection';
import { ShellsSection } from './sections/ShellsSection';
import './settings.css';

const SECTIONS: Record<SettingsSectionId, ComponentType> = {
  general: GeneralSection,
  appearance: AppearanceSection,
  layout: LayoutSection,
  language: LanguageSection,
  shells: ShellsSection,
  keybindings: KeybindingsSection,
  advanced: AdvancedSection,
  about: AboutSection,
};

export function SettingsDialog() {
  const { t } = useTranslation();
  const app = useApp();
  const open = useStore(app.ui, (s) => s.settingsOpen);
  const shown = useStore(app.ui, (s) => s.settingsSection);
  const show = useStore(app.ui, (s) => s.showSettingsSection);
  const close = useStore(app.ui, (s) => s.closeSettings);
  const loaded = useStore(app.settings, (s) => s.settings !== null);

  // Runs after the frame has gone (and has put the focus back where it found it), so
  // the terminal keeps it.
  const wasOpen = useRef(open);
  useEffect(() => {
    if (wasOpen.current && !open) app.terminal.commands.focus();
    wasOpen.current = open;
  }, [open, app]);

  if (!open) return null;
  const Section = SECTIONS[shown];
  return (
    <Modal title={t('settings.title')} onClose={close} className="modal--settings">
      <SettingsNav shown={shown} onShow={show} />
      <div className="settings__content">
        {/* Not a header element: the page has one banner, its own bar. */}
        <div className="settings__header">
          <h2 className="settings__title">{t(`settings.nav.${shown}`)}</h2>
          <button
            type="button"
            className="settings__close"
            title={t('settings.close')}
            aria-label={t('settings.closeSettings')}
            onClick={close}
          >
            ×
          </button>
        </div>
        <SettingsBanners store={app.settings} />
        {(loaded || shown === ALWAYS_AVAILABLE) && (
          // A new section is a new subtree, so its transient state starts afresh.
          <section key={shown} className="settings__section" aria-label={t(`settings.nav.${shown}`)}>
            <Section />
          </section>
        )}
      </div>
    </Modal>
  );
}
