// One theme in the picker: a radio button drawn in the theme's own colours (a prompt
// line and six swatches), its name, and for an imported theme its badge and a delete
// button beside the radio. The radio is named by the theme's name alone, not by its preview.
import type { KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { Theme } from './theme';

const SWATCHES = ['red', 'green', 'yellow', 'blue', 'magenta', 'cyan'] as const;

export interface ThemeCardProps {
  theme: Theme;
  checked: boolean;
  /** Whether the card is the group's keyboard stop. */
  focusable: boolean;
  onChoose(): void;
  onDelete(): void;
  onKeyDown(event: KeyboardEvent<HTMLButtonElement>): void;
}

export function ThemeCard({ theme, checked, focusable, onChoose, onDelete, onKeyDown }: ThemeCardProps) {
  const { t } = useTranslation();
  const { terminal } = theme;
  const deleteLabel = t('settings.appearance.deleteTheme');
  return (
    <div className={`theme-card${checked ? ' theme-card--checked' : ''}`} data-theme-id={theme.id}>
      <button
        type="button"
        role="radio"
        aria-checked={checked}
        aria-label={theme.name}
        tabIndex={focusable ? 0 : -1}
        className="theme-card__choice"
        onClick={onChoose}
        onKeyDown={onKeyDown}
      >
        <span className="theme-card__preview" style={{ background: terminal.background, color: terminal.foreground }}>
          <span className="theme-card__prompt">
            <span style={{ color: terminal.green }}>user</span>
            <span style={{ color: terminal.blue }}> ~/tevra</span>
            <span> $ ls</span>
          </span>
          <span className="theme-card__swatches">
            {SWATCHES.map((name) => (
              <span key={name} className="theme-card__swatch" style={{ background: terminal[name] }} />
            ))}
          </span>
        </span>
        <span className="theme-card__label">
          <span className="theme-card__name">{theme.name}</span>
          {theme.source === 'user' && <span className="theme-card__badge">{t('settings.appearance.custom')}</span>}
        </span>
      </button>
      {theme.source === 'user' && (
        <button
          type="button"
          className="theme-card__delete"
          title={deleteLabel}
          aria-label={`${deleteLabel}: ${theme.name}`}
          onClick={onDelete}
        >
          ×
        </button>
      )}
    </div>
  );
}
