// One action's row: its label, the keycap (which turns into the key recorder in place,
// so the focus stays on it when recording ends) and the Remove and Restore default
// buttons.
import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useApp } from '../../ui/AppContext';
import { recordKeyDown } from './keyRecorder';

export interface ShortcutRowProps {
  label: string;
  /** Display form of the current combo; null without a shortcut. */
  display: string | null;
  custom: boolean;
  recording: boolean;
  onRecord(): void;
  onCombo(combo: string): void;
  onCancel(): void;
  onRemove(): void;
  onRestore(): void;
}

export function ShortcutRow({ label, display, custom, recording, onRecord, onCombo, onCancel, onRemove, onRestore }: ShortcutRowProps) {
  const { t } = useTranslation();
  const { superKey } = useApp();
  const keycap = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (recording) keycap.current?.focus();
  }, [recording]);

  // The button pressed goes away or changes; the keycap keeps the focus inside the dialog.
  const thenFocusKeycap = (run: () => void) => () => {
    keycap.current?.focus();
    run();
  };

  const shown = display ?? t('settings.keybindings.none');
  const record = t('settings.keybindings.record');
  const keycapClass = recording ? 'keycap keycap--recording' : display === null ? 'keycap keycap--none' : 'keycap';
  return (
    <tr className={custom ? 'shortcuts__row is-custom' : 'shortcuts__row'}>
      <td className="shortcuts__label">{label}</td>
      <td>
        <button
          ref={keycap}
          type="button"
          className={keycapClass}
          title={recording ? undefined : record}
          aria-label={recording ? undefined : `${label}: ${shown}. ${record}`}
          onClick={onRecord}
          onKeyDown={recording ? (event) => recordKeyDown(event, { onCombo, onCancel }, superKey) : undefined}
          onBlur={recording ? onCancel : undefined}
        >
          {recording ? t('settings.keybindings.recording') : shown}
        </button>
      </td>
      <td className="shortcuts__options">
        {display !== null && (
          <button type="button" className="button button--small" onClick={thenFocusKeycap(onRemove)}>
            {t('settings.keybindings.remove')}
          </button>
        )}
        {custom && (
          <button type="button" className="button button--small" onClick={thenFocusKeycap(onRestore)}>
            {t('settings.keybindings.reset')}
          </button>
        )}
      </td>
    </tr>
  );
}
