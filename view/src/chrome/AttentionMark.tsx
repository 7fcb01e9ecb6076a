// The mark a tab item or a grid cell's header shows for a terminal with something the
// user has not seen: an error or a finished command, the bell, or new output, with its
// text as the accessible name and the tooltip. Nothing while there is nothing to see.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { markOf } from '../stores/attention';
import { useApp } from '../ui/AppContext';
import './attention.css';

function BellIcon() {
  return (
    <svg viewBox="0 0 16 16" width="11" height="11" aria-hidden="true" focusable="false">
      <path
        fill="currentColor"
        d="M8 1.5a1 1 0 0 1 1 1v.6a4.5 4.5 0 0 1 3.5 4.4v2.8l1.2 1.6a.6.6 0 0 1-.5 1H2.8a.6.6 0 0 1-.5-1l1.2-1.6V7.5A4.5 4.5 0 0 1 7 3.1v-.6a1 1 0 0 1 1-1zM6.3 13.9h3.4a1.7 1.7 0 0 1-3.4 0z"
      />
    </svg>
  );
}

const GLYPHS = { error: '!', done: '✓', activity: '' } as const;

export function AttentionMark({ tabId }: { tabId: string }) {
  const { t } = useTranslation();
  const { attention } = useApp();
  const marks = useStore(attention.store, (s) => (Object.hasOwn(s.marks, tabId) ? s.marks[tabId] : undefined));
  const mark = markOf(marks);
  if (mark === null) return null;
  const label = mark === 'error' ? t('attention.error', { status: marks?.finished }) : t(`attention.${mark}`);
  return (
    <span className={`attention-mark attention-mark--${mark}`} role="img" aria-label={label} title={label} data-mark={mark}>
      {mark === 'bell' ? <BellIcon /> : GLYPHS[mark]}
    </span>
  );
}
