// The toolbar group of the tab bar and the title bar: the view toggle (tabs view or
// grid view, saved) and the settings button.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { regionProps } from '../ui/focusRegions';
import { useShortcutLabel, withShortcut } from '../keybindings/shortcutLabel';

/** Shown in tabs view: the four squares of the grid. */
function GridIcon() {
  return (
    <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
      <path d="M1.5 1.5h4.5v4.5h-4.5zM8 1.5h4.5v4.5h-4.5zM1.5 8h4.5v4.5h-4.5zM8 8h4.5v4.5h-4.5z" stroke="currentColor" strokeWidth="1.2" fill="none" />
    </svg>
  );
}

/** Shown in grid view: one window. */
function SingleIcon() {
  return (
    <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
      <path d="M1.5 1.5h11v11h-11zM1.5 4h11" stroke="currentColor" strokeWidth="1.2" fill="none" />
    </svg>
  );
}

export function ToolbarGroup() {
  const { t } = useTranslation();
  const { settings, layout, ui } = useApp();
  const grid = useStore(settings, (s) => layout.select(s).viewMode === 'grid');
  const toggleLabel = grid ? t('layout.showTabs') : t('layout.showGrid');
  const toggleShortcut = useShortcutLabel('app.toggleGrid');
  const settingsShortcut = useShortcutLabel('app.settings');
  return (
    <div className="toolbar-group" {...regionProps('toolbar')}>
      <button
        type="button"
        className="icon-button"
        aria-pressed={grid}
        aria-label={toggleLabel}
        title={withShortcut(toggleLabel, toggleShortcut)}
        onClick={() => void layout.toggleViewMode()}
      >
        {grid ? <SingleIcon /> : <GridIcon />}
      </button>
      <button
        type="button"
        className="icon-button"
        aria-label={t('tabs.settings')}
        title={withShortcut(t('tabs.settings'), settingsShortcut)}
        onClick={() => ui.getState().openSettings()}
      >
        ⚙
      </button>
    </div>
  );
}
