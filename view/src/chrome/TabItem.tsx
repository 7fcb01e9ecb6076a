// One tab item: the tab itself (profile icon, title or rename field) and its close
// button beside it, with the tab's mouse gestures (activate, rename, middle-click close,
// right-click menu, dragging to reorder, except while its name is being edited) and the
// keys its tab list gives it.
import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { AttentionMark } from './AttentionMark';
import { MAX_TITLE_LENGTH, type TabRecord } from '../stores/tabs';
import { closeOne } from '../stores/tabsClose';
import type { TabKeyProps } from './tabList';
import { ProfileIcon } from '../ui/ProfileIcon';
import { profileIconOf } from './profileIcons';
import { useTabDrag } from './tabDrag';

const stayInField = (event: React.SyntheticEvent) => event.stopPropagation();

function RenameField({ tab }: { tab: TabRecord }) {
  const { t } = useTranslation();
  const { tabs: tabStore, terminal } = useApp();
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);

  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);

  // Enter, Escape and losing the focus all end the edit; only the first counts. The
  // field starts with the title the tab shows; kept as it was, an automatic or shell
  // title stays automatic, so the shell's titles go on applying.
  const finish = (apply: boolean) => {
    if (done.current) return;
    done.current = true;
    const text = ref.current?.value ?? '';
    if (apply && (tab.titleLocked || text !== tab.title)) tabStore.getState().rename(tab.id, text);
    else tabStore.getState().startRename(null);
    terminal.commands.focus();
  };

  return (
    <input
      ref={ref}
      className="tab__rename"
      aria-label={t('tabs.renameLabel')}
      defaultValue={tab.title}
      placeholder={tab.defaultTitle}
      maxLength={MAX_TITLE_LENGTH}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          finish(true);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
          finish(false);
        }
      }}
      onBlur={() => finish(true)}
      // Presses of every button belong to the field (caret, selection, its own menu and
      // paste), never to the tab's gestures: a middle click would close it, a right click
      // open its menu.
      onMouseDown={stayInField}
      onClick={stayInField}
      onDoubleClick={stayInField}
      onAuxClick={stayInField}
      onContextMenu={stayInField}
    />
  );
}

export interface TabItemProps {
  tab: TabRecord;
  active: boolean;
  renaming: boolean;
  /** In the side bar: a full-width row instead of a bar item. */
  vertical?: boolean;
  onMenu(tab: TabRecord, x: number, y: number): void;
  keys: TabKeyProps;
}

export function TabItem({ tab, active, renaming, vertical = false, onMenu, keys }: TabItemProps) {
  const { t } = useTranslation();
  const { tabs: tabStore, closeDeps, settings, terminal } = useApp();
  // Icons come from the settings document's profiles: redraw when they change.
  const document = useStore(settings, (s) => s.settings);
  const drag = useTabDrag(tabStore, tab.id, !renaming, terminal.commands.focus);
  const classes = [
    'tab',
    vertical && 'tab--vertical',
    active && 'is-active',
    tab.status === 'exited' && 'is-exited',
    drag.dropTarget && 'is-drop-target',
  ]
    .filter(Boolean)
    .join(' ');
  return (
    <div
      className={classes}
      title={tab.title}
      data-tab-id={tab.id}
      {...drag.handlers}
      onClick={() => {
        tabStore.getState().activate(tab.id);
        // A left press on a tab may start a drag, so it is not kept from taking the
        // focus: give it back to the terminal (a newly active pane also takes it when shown).
        terminal.commands.focus();
      }}
      onDoubleClick={() => tabStore.getState().startRename(tab.id)}
      onAuxClick={(event) => {
        if (event.button === 1) void closeOne(tabStore, tab.id, closeDeps);
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        tabStore.getState().activate(tab.id);
        onMenu(tab, event.clientX, event.clientY);
      }}
    >
      <div className="tab__main" role="tab" aria-selected={active} {...keys.tab}>
        <ProfileIcon icon={profileIconOf(document, tab.profileId)} />
        {renaming ? <RenameField tab={tab} /> : <span className="tab__title">{tab.title}</span>}
        <AttentionMark tabId={tab.id} />
      </div>
      <button
        type="button"
        className="tab__close"
        tabIndex={keys.closeTabIndex}
        aria-label={t('tabs.closeNamed', { title: tab.title })}
        title={t('tabs.close')}
        onClick={(event) => {
          event.stopPropagation();
          // A click without a pointer (detail 0) comes from the keyboard.
          keys.close(event.detail === 0);
        }}
        onDoubleClick={(event) => event.stopPropagation()}
      >
        ×
      </button>
    </div>
  );
}

