// The theme field of the appearance settings: the Dark and Light groups of theme cards
// (built-ins first, then imported themes), choosing a card, deleting an imported theme
// after asking, and importing theme files through the native open-file dialog with the
// outcome in a status line. After a deletion the focus goes to its group's checked card.
import { type KeyboardEvent, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { useBusyControl } from '../ui/busyControl';
import { focusIsLost } from '../ui/Modal';
import { errorText } from '../stores/settings';
import type { Theme, ThemeType } from './theme';
import { ThemeCard } from './ThemeCard';
import './themePicker.css';

type Status = { kind: 'success' | 'error'; text: string } | null;

const GROUPS: readonly ThemeType[] = ['dark', 'light'];

// Arrow keys move between the cards of a group and choose the card they land on, as in
// any radio group.
const STEPS: Record<string, number> = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 };

function ThemeGroup({
  type,
  themes,
  currentId,
  onChoose,
  onDelete,
}: {
  type: ThemeType;
  themes: Theme[];
  currentId: string;
  onChoose(theme: Theme): void;
  onDelete(theme: Theme): void;
}) {
  const { t } = useTranslation();
  const checkedIndex = themes.findIndex((theme) => theme.id === currentId);
  const stop = checkedIndex >= 0 ? checkedIndex : 0;
  const onKeyDown = (index: number) => (event: KeyboardEvent<HTMLButtonElement>) => {
    const step = STEPS[event.key];
    if (step === undefined) return;
    event.preventDefault();
    const next = (index + step + themes.length) % themes.length;
    const cards = event.currentTarget.closest('[role=radiogroup]')?.querySelectorAll<HTMLElement>('[role=radio]');
    cards?.[next]?.focus();
    onChoose(themes[next]);
  };
  const label = t(`settings.appearance.group_${type}`);
  return (
    <div className="theme-picker__group" data-theme-type={type}>
      <h4 className="theme-picker__group-title">{label}</h4>
      <div role="radiogroup" aria-label={label} className="theme-picker__cards">
        {themes.map((theme, index) => (
          <ThemeCard
            key={`${theme.source}:${theme.id}`}
            theme={theme}
            checked={theme.id === currentId}
            focusable={index === stop}
            onChoose={() => onChoose(theme)}
            onDelete={() => onDelete(theme)}
            onKeyDown={onKeyDown(index)}
          />
        ))}
      </div>
    </div>
  );
}

export function ThemePicker() {
  const { t } = useTranslation();
  const { themes, ui, window } = useApp();
  const userThemes = useStore(themes.store, (s) => s.userThemes);
  const currentId = useStore(themes.current, (s) => s.current.id);
  const importing = useBusyControl<HTMLButtonElement>();
  const [status, setStatus] = useState<Status>(null);
  const root = useRef<HTMLElement>(null);
  // The group of the theme being deleted, whose card stop takes the focus once it is gone.
  const refocus = useRef<ThemeType | null>(null);

  useLayoutEffect(() => {
    const type = refocus.current;
    if (type === null || !focusIsLost()) return;
    refocus.current = null;
    root.current?.querySelector<HTMLElement>(`[data-theme-type="${type}"] [role=radio][tabindex="0"]`)?.focus();
  }, [userThemes]);

  const all = [...themes.builtins, ...userThemes];

  const choose = (theme: Theme) => {
    void themes.select(theme.id);
  };

  const remove = async (theme: Theme) => {
    const yes = await ui.getState().askConfirm({
      title: t('settings.appearance.deleteThemeTitle'),
      message: t('settings.appearance.deleteThemeMessage', { name: theme.name }),
      confirmLabel: t('settings.shells.delete'),
      cancelLabel: t('settings.profile.cancel'),
    });
    if (!yes) return;
    try {
      refocus.current = theme.type;
      await themes.store.getState().remove(theme.id);
      // The status line tells of the last import or deletion; an import's line would
      // name a theme that is gone.
      setStatus(null);
    } catch (error) {
      setStatus({ kind: 'error', text: errorText(error) });
    }
  };

  const importThemes = () =>
    importing.run(async () => {
      setStatus(null);
      try {
        const chosen = await window.openDialog({
          multiple: false,
          directory: false,
          filters: [{ name: t('settings.appearance.themeFiles'), extensions: ['json'] }],
        });
        const path = Array.isArray(chosen) ? chosen[0] : chosen;
        if (!path) return;
        const imported = await themes.store.getState().importFile(path);
        await themes.select(imported[0].id);
        const names = imported.map((theme) => theme.name).join(', ');
        setStatus({ kind: 'success', text: t('settings.appearance.imported', { count: imported.length, names }) });
      } catch (error) {
        setStatus({ kind: 'error', text: t('settings.appearance.importError', { error: errorText(error) }) });
      }
    });

  return (
    <section ref={root} className="theme-picker" aria-labelledby="theme-picker-title">
      <h3 id="theme-picker-title" className="theme-picker__title">
        {t('settings.appearance.theme')}
      </h3>
      {GROUPS.map((type) => (
        <ThemeGroup
          key={type}
          type={type}
          themes={all.filter((theme) => theme.type === type)}
          currentId={currentId}
          onChoose={choose}
          onDelete={(theme) => void remove(theme)}
        />
      ))}
      <div className="theme-picker__import">
        <button
          ref={importing.control}
          type="button"
          className="button"
          disabled={importing.busy}
          onClick={() => void importThemes()}
        >
          {t('settings.appearance.import')}
        </button>
        <p className="theme-picker__hint">{t('settings.appearance.importHint')}</p>
      </div>
      <p role="status" className={`theme-picker__status${status ? ` theme-picker__status--${status.kind}` : ''}`}>
        {status?.text ?? ''}
      </p>
    </section>
  );
}
