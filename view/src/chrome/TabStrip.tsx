// The scrolling strip of tab items: the active tab is scrolled into view whenever it
// changes (a new tab, a switch), and the vertical wheel scrolls the strip sideways,
// since most mice have no other wheel.
import { useEffect, useRef, type ReactNode, type WheelEvent } from 'react';
import { dragRegion as drag } from '../bridge/dragRegions';

// Pixels per wheel step when the wheel reports lines (deltaMode 1) instead of pixels.
const LINE_PX = 40;

function wheelPixels(event: WheelEvent<HTMLElement>): number {
  if (event.deltaMode === 1) return event.deltaY * LINE_PX;
  if (event.deltaMode === 2) return event.deltaY * event.currentTarget.clientWidth;
  return event.deltaY;
}

/** Scrolls the strip by as little as brings the whole item into view (the strip only:
 * the page around it never scrolls); whole pixels, as the scroll position is kept. */
function reveal(strip: HTMLElement, item: Element): void {
  const view = strip.getBoundingClientRect();
  const box = item.getBoundingClientRect();
  if (box.left < view.left) strip.scrollLeft -= Math.ceil(view.left - box.left);
  else if (box.right > view.right) strip.scrollLeft += Math.ceil(box.right - view.right);
}

export function TabStrip({ activeId, children }: { activeId: string | null; children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const strip = ref.current;
    const active = strip?.querySelector('.tab.is-active');
    if (strip && active) reveal(strip, active);
  }, [activeId]);

  const onWheel = (event: WheelEvent<HTMLDivElement>) => {
    // A sideways wheel or touchpad swipe already scrolls the strip natively.
    if (Math.abs(event.deltaY) <= Math.abs(event.deltaX)) return;
    event.currentTarget.scrollLeft += wheelPixels(event);
  };

  return (
    <div ref={ref} className="tab-bar__tabs" role="tablist" onWheel={onWheel} {...drag}>
      {children}
    </div>
  );
}
