// The shortcuts section: every action with its current combo, computed on each redraw
// from the settings document (so a change saved elsewhere or a refused save shows at
// once), a search over labels and combos, the key recorder of one row at a time, and the
// error line for a combo the modifier rule refuses.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import { ACTION_IDS, DEFAULT_BINDINGS, actionLabel } from '../../keybindings/actions';
import { effectiveBindings } from '../../keybindings/bindingsStore';
import { formatCombo, isAllowedCombo } from '../../keybindings/combos';
import { readKeybindings } from '../../document/readSections';
import { filterRows } from '../shortcuts/search';
import { createShortcutEditing } from '../shortcuts/shortcutEditing';
import { type ActionRow, ShortcutTable } from '../shortcuts/ShortcutTable';
import '../shortcuts/shortcuts.css';

export function KeybindingsSection() {
  const { t } = useTranslation();
  const app = useApp();
  const document = useStore(app.settings, (s) => s.settings);
  const [query, setQuery] = useState('');
  const [recording, setRecording] = useState<string | null>(null);
  const [refused, setRefused] = useState(false);

  const overrides = useMemo(() => readKeybindings(document), [document]);
  const rows = useMemo<ActionRow[]>(() => {
    const bindings = effectiveBindings(overrides);
    return ACTION_IDS.map((action) => {
      const combo = bindings.get(action) ?? null;
      return {
        action,
        label: actionLabel(action, t),
        display: combo === null ? null : formatCombo(combo),
        custom: combo !== DEFAULT_BINDINGS.get(action),
      };
    });
  }, [overrides, t]);
  const editing = useMemo(
    () => createShortcutEditing({ settings: app.settings, askConfirm: (request) => app.ui.getState().askConfirm(request), t }),
    [app, t],
  );
  const shown = filterRows(rows, query);

  const startRecording = (action: string) => {
    setRefused(false);
    setRecording(action);
  };
  const cancelRecording = (action: string) => {
    setRefused(false);
    // A blur that follows the end of this row's recording must not end another row's.
    setRecording((current) => (current === action ? null : current));
  };
  const captured = (action: string, combo: string) => {
    if (!isAllowedCombo(combo)) {
      setRefused(true);
      return;
    }
    setRefused(false);
    setRecording(null);
    void editing.assign(action, combo);
  };

  return (
    <>
      <p className="shortcuts__intro">{t('settings.keybindings.intro')}</p>
      <p className="shortcuts__intro">{t('settings.keybindings.programKeys')}</p>
      <div className="shortcuts__toolbar">
        <input
          type="search"
          className="shortcuts__search"
          placeholder={t('settings.keybindings.search')}
          aria-label={t('settings.keybindings.search')}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
        />
        <button type="button" className="button" disabled={overrides.length === 0} onClick={() => void editing.restoreAll()}>
          {t('settings.keybindings.resetAll')}
        </button>
        <p role="alert" className="shortcuts__error">
          {refused ? t('settings.keybindings.needsModifier') : ''}
        </p>
      </div>
      <ShortcutTable
        rows={shown}
        recording={recording}
        onRecord={startRecording}
        onCombo={captured}
        onCancel={cancelRecording}
        onRemove={(action) => void editing.remove(action)}
        onRestore={(action) => void editing.restore(action)}
      />
      {shown.length === 0 && <p className="shortcuts__empty">{t('settings.keybindings.noResults')}</p>}
    </>
  );
}
