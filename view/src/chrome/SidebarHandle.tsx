// The side bar's resize handle: dragging it shows the width live and saves it when the
// pointer is released; the arrow keys change it by ten pixels and save at once.
import { type KeyboardEvent, type PointerEvent, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import { type SidebarSide, sidebarWidthFromKey, sidebarWidthFromPointer } from '../layout/sidebarWidth';
import { SIDEBAR_WIDTH_RANGE } from '../document/readSections';

export interface SidebarResize {
  side: SidebarSide;
  /** The live width while dragging, else the saved one. */
  width: number;
  dragging: boolean;
  press(event: PointerEvent<HTMLElement>): void;
  move(event: PointerEvent<HTMLElement>): void;
  release(event: PointerEvent<HTMLElement>): void;
  cancel(): void;
  key(event: KeyboardEvent<HTMLElement>): void;
}

export function useSidebarWidth(side: SidebarSide): SidebarResize {
  const { settings, layout } = useApp();
  const saved = useStore(settings, (s) => layout.select(s).sidebarWidth);
  const [live, setLive] = useState<number | null>(null);
  const fromPointer = (event: PointerEvent<HTMLElement>) => sidebarWidthFromPointer(side, event.clientX, window.innerWidth);

  return {
    side,
    width: live ?? saved,
    dragging: live !== null,
    press(event) {
      if (event.button !== 0) return;
      event.currentTarget.setPointerCapture(event.pointerId);
      setLive(fromPointer(event));
    },
    move(event) {
      if (live !== null) setLive(fromPointer(event));
    },
    release(event) {
      if (live === null) return;
      setLive(null);
      void layout.update({ sidebarWidth: fromPointer(event) });
    },
    // The drag was taken away (not released): the saved width stays.
    cancel() {
      setLive(null);
    },
    key(event) {
      const next = sidebarWidthFromKey(side, event.key, saved);
      if (next === null) return;
      event.preventDefault();
      void layout.update({ sidebarWidth: next });
    },
  };
}

export function SidebarHandle({ resize }: { resize: SidebarResize }) {
  const { t } = useTranslation();
  return (
    <div
      className={`sidebar__resize${resize.dragging ? ' is-dragging' : ''}`}
      role="separator"
      aria-orientation="vertical"
      aria-label={t('layout.resizeSidebar')}
      aria-valuemin={SIDEBAR_WIDTH_RANGE.min}
      aria-valuemax={SIDEBAR_WIDTH_RANGE.max}
      aria-valuenow={resize.width}
      tabIndex={0}
      onPointerDown={resize.press}
      onPointerMove={resize.move}
      onPointerUp={resize.release}
      onPointerCancel={resize.cancel}
      onKeyDown={resize.key}
    />
  );
}
