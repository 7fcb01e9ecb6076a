// The scrolling strip of tab items: the active tab is kept in view (a new tab, a
// switch, the window shrinking), the vertical wheel scrolls the strip sideways, since
// most mice have no other wheel, and no tab looks hovered after a drop until the
// pointer moves. The tab list's own element (tabList.tsx)
// stands beside the strip, so the items are the strip's only children.
import { useRef, type ReactNode, type WheelEvent } from 'react';
import { dragRegion as drag } from '../bridge/dragRegions';
import { useRevealActiveTab } from './revealActiveTab';
import { useHoverAfterDrag } from './tabDrag';

// Pixels per wheel step when the wheel reports lines (deltaMode 1) instead of pixels.
const LINE_PX = 40;

function wheelPixels(event: WheelEvent<HTMLElement>): number {
  if (event.deltaMode === 1) return event.deltaY * LINE_PX;
  if (event.deltaMode === 2) return event.deltaY * event.currentTarget.clientWidth;
  return event.deltaY;
}

export function TabStrip({ activeId, children }: { activeId: string | null; children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);

  useRevealActiveTab(ref, activeId, 'horizontal');
  const afterDrag = useHoverAfterDrag();

  const onWheel = (event: WheelEvent<HTMLDivElement>) => {
    // A sideways wheel or touchpad swipe already scrolls the strip natively.
    if (Math.abs(event.deltaY) <= Math.abs(event.deltaX)) return;
    event.currentTarget.scrollLeft += wheelPixels(event);
  };

  return (
    <div
      ref={ref}
      className={`tab-bar__tabs ${afterDrag.className}`.trim()}
      onWheel={onWheel}
      {...afterDrag.handlers}
      {...drag}
    >
      {children}
    </div>
  );
}
