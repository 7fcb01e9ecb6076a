// The grid view's shape: how many columns and rows n terminals take, and where each
// one sits, as fractions of the terminal area. A short last row shares the full width.
import type { GridColumns } from '../document/readSections';

export interface GridShape {
  columns: number;
  rows: number;
}

/** A cell's place: fractions (0 … 1) of the terminal area's width and height. */
export interface GridRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export function gridShape(count: number, setting: GridColumns): GridShape {
  if (count <= 0) return { columns: 0, rows: 0 };
  const limit = setting === 'auto' ? Math.ceil(Math.sqrt(count)) : setting;
  const columns = Math.max(1, Math.min(count, limit));
  return { columns, rows: Math.ceil(count / columns) };
}

/** One rectangle per terminal, in tab order. */
export function gridRects(count: number, setting: GridColumns): GridRect[] {
  const { columns, rows } = gridShape(count, setting);
  const rects: GridRect[] = [];
  for (let t = 0; t < count; t++) {
    const row = Math.floor(t / columns);
    const column = t - row * columns;
    const inRow = row === rows - 1 ? count - row * columns : columns;
    rects.push({ x: column / inRow, y: row / rows, w: 1 / inRow, h: 1 / rows });
  }
  return rects;
}
