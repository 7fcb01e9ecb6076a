// The top tab bar: tab items (icon, title or rename field, close button) with
// their mouse gestures, the new-tab split button, the drag regions and the
// window controls, plus the tab and profile menus. A press on the bar never
// takes the keyboard focus: it stays in the active terminal.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../app/AppContext';
import { dragRegion as drag } from '../bridge/dragRegions';
import { MAX_TITLE_LENGTH, type TabRecord } from '../stores/tabs';
import { closeOne, closeOthers, closeToRight } from '../stores/tabsClose';
import { ContextMenu, type MenuRequest } from './ContextMenu';
import { ProfileIcon } from './ProfileIcon';
import { profileIconOf } from './profileIcons';
import { TabStrip } from './TabStrip';
import { WindowControls } from './WindowControls';
import './chrome.css';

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

  // Enter, Escape and losing the focus all end the edit; only the first counts.
  const finish = (apply: boolean) => {
    if (done.current) return;
    done.current = true;
    if (apply) tabStore.getState().rename(tab.id, ref.current?.value ?? '');
    else tabStore.getState().startRename(null);
    terminal.commands.focus();
  };

  return (
    <input
      ref={ref}
      className="tab__rename"
      aria-label={t('tabs.renameLabel')}
      defaultValue={tab.titleLocked ? tab.title : ''}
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

interface TabItemProps {
  tab: TabRecord;
  active: boolean;
  renaming: boolean;
  onMenu(tab: TabRecord, x: number, y: number): void;
}

function TabItem({ tab, active, renaming, onMenu }: TabItemProps) {
  const { t } = useTranslation();
  const { tabs: tabStore, closeDeps, settings } = useApp();
  // Icons come from the settings document's profiles: redraw when they change.
  const document = useStore(settings, (s) => s.settings);
  const classes = ['tab', active && 'is-active', tab.status === 'exited' && 'is-exited'].filter(Boolean).join(' ');
  return (
    <div
      className={classes}
      role="tab"
      aria-selected={active}
      title={tab.title}
      data-tab-id={tab.id}
      onClick={() => tabStore.getState().activate(tab.id)}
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
      <ProfileIcon icon={profileIconOf(document, tab.profileId)} />
      {renaming ? <RenameField tab={tab} /> : <span className="tab__title">{tab.title}</span>}
      <button
        type="button"
        className="tab__close"
        aria-label={t('tabs.close')}
        title={t('tabs.close')}
        onClick={(event) => {
          event.stopPropagation();
          void closeOne(tabStore, tab.id, closeDeps);
        }}
        onDoubleClick={(event) => event.stopPropagation()}
      >
        ×
      </button>
    </div>
  );
}

function PlusIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path d="M6 1v10M1 6h10" stroke="currentColor" strokeWidth="1.4" fill="none" />
    </svg>
  );
}

function ChevronIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path d="M3 4.5l3 3 3-3" stroke="currentColor" strokeWidth="1.4" fill="none" />
    </svg>
  );
}

function NewTabButton({ onProfileMenu }: { onProfileMenu(anchor: HTMLElement): void }) {
  const { t } = useTranslation();
  const { tabs: tabStore } = useApp();
  const profiles = useStore(tabStore, (s) => s.profiles);
  return (
    <div className="split-button" role="group" aria-label={t('tabs.new')}>
      <button
        type="button"
        className="split-button__main"
        aria-label={t('tabs.new')}
        title={t('tabs.new')}
        onClick={() => {
          tabStore.getState().create();
        }}
      >
        <PlusIcon />
      </button>
      <button
        type="button"
        className="split-button__menu"
        aria-label={t('tabs.openProfile')}
        title={t('tabs.openProfile')}
        aria-haspopup="menu"
        disabled={profiles.length === 0}
        onClick={(event) => onProfileMenu(event.currentTarget)}
      >
        <ChevronIcon />
      </button>
    </div>
  );
}

// No press on the bar moves the focus (the middle one starts no auto-scroll either),
// except away from a name field being edited, which ends the edit.
function keepFocus(event: React.MouseEvent) {
  if (event.button === 1 || !(document.activeElement instanceof HTMLInputElement)) event.preventDefault();
}

export function TabBar() {
  const { t } = useTranslation();
  const { tabs: tabStore, closeDeps, settings } = useApp();
  const tabs = useStore(tabStore, (s) => s.tabs);
  const activeId = useStore(tabStore, (s) => s.activeId);
  const renamingId = useStore(tabStore, (s) => s.renamingId);
  const document = useStore(settings, (s) => s.settings);
  const [menu, setMenu] = useState<MenuRequest | null>(null);
  const closeMenu = useCallback(() => setMenu(null), []);

  const openTabMenu = (tab: TabRecord, x: number, y: number) => {
    const { tabs: all } = tabStore.getState();
    const index = all.findIndex((item) => item.id === tab.id);
    setMenu({
      x,
      y,
      items: [
        { label: t('tabs.rename'), onSelect: () => tabStore.getState().startRename(tab.id) },
        { label: t('tabs.restart'), onSelect: () => tabStore.getState().restart(tab.id) },
        'separator',
        { label: t('tabs.close'), onSelect: () => void closeOne(tabStore, tab.id, closeDeps) },
        {
          label: t('tabs.closeOthers'),
          disabled: all.length < 2,
          onSelect: () => void closeOthers(tabStore, tab.id, closeDeps),
        },
        {
          label: t('tabs.closeToRight'),
          disabled: index === all.length - 1,
          onSelect: () => void closeToRight(tabStore, tab.id, closeDeps),
        },
      ],
    });
  };

  const openProfileMenu = (anchor: HTMLElement) => {
    const { profiles, defaultProfileId } = tabStore.getState();
    const rect = anchor.getBoundingClientRect();
    setMenu({
      x: rect.left,
      y: rect.bottom + 4,
      items: profiles.map((profile) => ({
        label: profile.id === defaultProfileId ? `${profile.name} (${t('tabs.default')})` : profile.name,
        icon: <ProfileIcon icon={profileIconOf(document, profile.id)} />,
        onSelect: () => {
          tabStore.getState().create(profile.id);
        },
      })),
    });
  };

  return (
    <header className="tab-bar" onMouseDown={keepFocus} {...drag}>
      <TabStrip activeId={activeId}>
        {tabs.map((tab) => (
          <TabItem
            key={tab.id}
            tab={tab}
            active={tab.id === activeId}
            renaming={tab.id === renamingId}
            onMenu={openTabMenu}
          />
        ))}
      </TabStrip>
      <NewTabButton onProfileMenu={openProfileMenu} />
      <div className="tab-bar__spacer" {...drag} />
      <WindowControls />
      {menu && <ContextMenu request={menu} onClose={closeMenu} />}
    </header>
  );
}
