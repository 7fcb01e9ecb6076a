// The hint under the grid columns field: with tabs open, how many columns and rows the
// grid would take under the chosen maximum; with none, what "auto" means.
import { gridShape } from '../layout/grid';
import type { GridColumns } from '../document/readSections';

/** A catalog key with its values. */
export interface GridPreview {
  key: string;
  values: Record<string, number>;
}

export function gridPreview(tabCount: number, setting: GridColumns): GridPreview {
  if (tabCount <= 0) return { key: 'settings.layout.gridColumnsHint', values: {} };
  const { columns, rows } = gridShape(tabCount, setting);
  return { key: 'settings.layout.gridPreview', values: { count: tabCount, cols: columns, rows } };
}
