// Reordering tabs by drag and drop. The dragged tab's id travels under its own MIME
// type, so text, links or files dragged in from elsewhere are never accepted; the
// dragged tab moves to the place of the tab it is dropped on (the store's `move`), and
// the panes follow without being re-created. After a drag the engine keeps showing as
// hovered whatever was under the pointer when it began, until the pointer moves: the
// tab list drops the hover look from the drop until then.
import { useRef, useState, type DragEvent } from 'react';
import type { StoreApi } from 'zustand/vanilla';
import type { TabsState } from '../stores/tabs';

export const TAB_MIME = 'application/x-tevra-tab';

const carriesTab = (event: DragEvent) => event.dataTransfer.types.includes(TAB_MIME);

/** The drag and drop handlers of one tab item, and whether it shows the drop line;
 * afterDrag runs when a drag of this item ends, dropped or not. */
export function useTabDrag(tabs: StoreApi<TabsState>, tabId: string, draggable: boolean, afterDrag: () => void) {
  const [dropTarget, setDropTarget] = useState(false);
  const dragging = useRef(false);
  // Entering the icon or the title leaves the item itself: count the elements
  // entered rather than trusting each leave, so the line does not flicker.
  const entered = useRef(0);

  const accepts = (event: DragEvent) => carriesTab(event) && !dragging.current;

  const endHover = () => {
    entered.current = 0;
    setDropTarget(false);
  };

  return {
    dropTarget,
    handlers: {
      draggable,
      onDragStart(event: DragEvent) {
        if (!draggable) {
          event.preventDefault();
          return;
        }
        dragging.current = true;
        event.dataTransfer.setData(TAB_MIME, tabId);
        event.dataTransfer.effectAllowed = 'move';
      },
      onDragEnd() {
        dragging.current = false;
        afterDrag();
      },
      onDragEnter(event: DragEvent) {
        if (!accepts(event)) return;
        event.preventDefault();
        entered.current += 1;
        setDropTarget(true);
      },
      onDragOver(event: DragEvent) {
        if (!accepts(event)) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = 'move';
      },
      onDragLeave(event: DragEvent) {
        if (!accepts(event)) return;
        entered.current = Math.max(0, entered.current - 1);
        if (entered.current === 0) setDropTarget(false);
      },
      onDrop(event: DragEvent) {
        endHover();
        const id = event.dataTransfer.getData(TAB_MIME);
        if (!id) return;
        event.preventDefault();
        if (id === tabId) return;
        const state = tabs.getState();
        const target = state.tabs.findIndex((tab) => tab.id === tabId);
        if (target >= 0) state.move(id, target);
      },
    },
  };
}

/** The handlers and class of a tab list that shows no hover look from the end of a
 * drag until the pointer next moves over it. */
export function useHoverAfterDrag() {
  const [settling, setSettling] = useState(false);
  const settle = () => setSettling(true);
  return {
    className: settling ? 'is-settling' : '',
    handlers: {
      onDrop: settle,
      onDragEnd: settle,
      onPointerMove() {
        if (settling) setSettling(false);
      },
    },
  };
}
