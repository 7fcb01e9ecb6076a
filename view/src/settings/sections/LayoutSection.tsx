// The layout section: where the tabs sit, the view, and the grid's maximum columns with
// a preview sentence that follows the number of open tabs. Each change rewrites `layout`.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import { useShortcutLabel } from '../../keybindings/shortcutLabel';
import { ButtonGroup } from '../fields/ButtonGroup';
import { SelectField } from '../fields/SelectField';
import { gridPreview } from '../gridPreview';
import { GRID_COLUMN_OPTIONS } from '../optionLists';
import type { TabPosition, ViewMode } from '../../document/readSections';

const POSITIONS: readonly TabPosition[] = ['top', 'left', 'right'];
const VIEWS: readonly ViewMode[] = ['tabs', 'grid'];

// The bar of each position inside a 64 × 40 frame.
const BARS: Record<TabPosition, { x: number; y: number; width: number; height: number }> = {
  top: { x: 1, y: 1, width: 62, height: 8 },
  left: { x: 1, y: 1, width: 16, height: 38 },
  right: { x: 47, y: 1, width: 16, height: 38 },
};

function PositionPicture({ position }: { position: TabPosition }) {
  return (
    <svg className="layout-picture" width="64" height="40" viewBox="0 0 64 40" aria-hidden="true">
      <rect x="0.5" y="0.5" width="63" height="39" rx="4" fill="none" stroke="currentColor" />
      <rect {...BARS[position]} rx="3" fill="currentColor" opacity="0.6" />
    </svg>
  );
}

export function LayoutSection() {
  const { t } = useTranslation();
  const { layout, settings, tabs } = useApp();
  const current = useStore(settings, layout.select);
  const tabCount = useStore(tabs, (s) => s.tabs.length);
  const shortcut = useShortcutLabel('app.toggleGrid') ?? '—';
  const preview = gridPreview(tabCount, current.gridColumns);

  return (
    <>
      <ButtonGroup
        variant="pictures"
        label={t('settings.layout.tabPosition')}
        hint={t('settings.layout.tabPositionHint')}
        value={current.tabPosition}
        choices={POSITIONS.map((position) => ({
          value: position,
          label: t(`settings.layout.position_${position}`),
          picture: <PositionPicture position={position} />,
        }))}
        onChange={(tabPosition) => void layout.update({ tabPosition })}
      />
      <ButtonGroup
        label={t('settings.layout.viewMode')}
        hint={t('settings.layout.viewModeHint', { shortcut })}
        value={current.viewMode}
        choices={VIEWS.map((view) => ({ value: view, label: t(`settings.layout.view_${view}`) }))}
        onChange={(viewMode) => void layout.update({ viewMode })}
      />
      <SelectField
        label={t('settings.layout.gridColumns')}
        hint={t(preview.key, preview.values)}
        value={current.gridColumns}
        options={GRID_COLUMN_OPTIONS.map((columns) => ({
          value: columns,
          label: columns === 'auto' ? t('settings.layout.columnsAuto') : String(columns),
        }))}
        onChange={(gridColumns) => void layout.update({ gridColumns })}
      />
    </>
  );
}
