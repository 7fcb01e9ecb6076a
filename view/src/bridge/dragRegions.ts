// Window drag regions: a left press directly on an element marked with the attribute
// moves the window, a double press toggles maximize.
import { reportAsync } from './wire';
import type { WindowApi } from './window';

/** Attribute that marks an element as a window drag region. */
export const DRAG_REGION_ATTRIBUTE = 'data-tevra-drag-region';

/** Props that mark a React element as a drag region. */
export const dragRegion = { [DRAG_REGION_ATTRIBUTE]: '' };

export function installDragRegions(doc: Document, window: Pick<WindowApi, 'startDragging' | 'toggleMaximize'>): void {
  doc.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    const target = event.target;
    // Directly on the region, not on a control inside it.
    if (!(target instanceof Element) || !target.hasAttribute(DRAG_REGION_ATTRIBUTE)) return;
    event.preventDefault();
    if (event.detail === 2) void window.toggleMaximize().catch(reportAsync);
    else void window.startDragging().catch(reportAsync);
  });
}
