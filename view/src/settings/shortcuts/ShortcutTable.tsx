// The table of actions: Action, Shortcut and an Options column whose header is there for
// screen readers only; one row per action given, in the order given.
import { useTranslation } from 'react-i18next';
import type { SearchableRow } from './search';
import { ShortcutRow } from './ShortcutRow';

export interface ActionRow extends SearchableRow {
  action: string;
  /** The combo differs from the action's default. */
  custom: boolean;
}

export interface ShortcutTableProps {
  rows: readonly ActionRow[];
  recording: string | null;
  onRecord(action: string): void;
  onCombo(action: string, combo: string): void;
  onCancel(action: string): void;
  onRemove(action: string): void;
  onRestore(action: string): void;
}

export function ShortcutTable({ rows, recording, onRecord, onCombo, onCancel, onRemove, onRestore }: ShortcutTableProps) {
  const { t } = useTranslation();
  return (
    <table className="shortcuts__table">
      <thead>
        <tr>
          <th scope="col">{t('settings.keybindings.action')}</th>
          <th scope="col">{t('settings.keybindings.shortcut')}</th>
          <th scope="col">
            <span className="shortcuts__screen-reader-only">{t('settings.keybindings.options')}</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <ShortcutRow
            key={row.action}
            label={row.label}
            display={row.display}
            custom={row.custom}
            recording={recording === row.action}
            onRecord={() => onRecord(row.action)}
            onCombo={(combo) => onCombo(row.action, combo)}
            onCancel={() => onCancel(row.action)}
            onRemove={() => onRemove(row.action)}
            onRestore={() => onRestore(row.action)}
          />
        ))}
      </tbody>
    </table>
  );
}
