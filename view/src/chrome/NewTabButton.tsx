// The new-tab split button: the main part opens a tab with the default profile, the
// menu part asks its owner to open the profile menu under it.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { useShortcutLabel, withShortcut } from '../keybindings/shortcutLabel';

function PlusIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path d="M6 1v10M1 6h10" stroke="currentColor" strokeWidth="1.4" fill="none" />
    </svg>
  );
}

function ChevronIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path d="M3 4.5l3 3 3-3" stroke="currentColor" strokeWidth="1.4" fill="none" />
    </svg>
  );
}

export function NewTabButton({ onProfileMenu }: { onProfileMenu(anchor: HTMLElement): void }) {
  const { t } = useTranslation();
  const { tabs: tabStore, opener } = useApp();
  const profiles = useStore(tabStore, (s) => s.profiles);
  const newTabShortcut = useShortcutLabel('tab.new');
  return (
    <div className="split-button" role="group" aria-label={t('tabs.new')}>
      <button
        type="button"
        className="split-button__main"
        aria-label={t('tabs.new')}
        title={withShortcut(t('tabs.new'), newTabShortcut)}
        onClick={() => {
          void opener.open();
        }}
      >
        <PlusIcon />
      </button>
      <button
        type="button"
        className="split-button__menu"
        aria-label={t('tabs.openProfile')}
        title={t('tabs.openProfile')}
        aria-haspopup="menu"
        disabled={profiles.length === 0}
        onClick={(event) => onProfileMenu(event.currentTarget)}
      >
        <ChevronIcon />
      </button>
    </div>
  );
}

