// The shortcut search: a row stays when its label or its display form contains the
// query, trimmed and without regard to case; an empty query keeps every row.
export interface SearchableRow {
  label: string;
  /** The display form of the row's combo; null without a shortcut. */
  display: string | null;
}

export function filterRows<T extends SearchableRow>(rows: readonly T[], query: string): T[] {
  const wanted = query.trim().toLowerCase();
  if (wanted === '') return [...rows];
  return rows.filter(
    (row) => row.label.toLowerCase().includes(wanted) || (row.display?.toLowerCase().includes(wanted) ?? false),
  );
}
