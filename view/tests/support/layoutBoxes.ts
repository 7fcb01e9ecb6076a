// jsdom lays nothing out, so every element reports no box and looks hidden to code that
// asks which controls the browser would stop at with Tab. This gives each element one
// box while installed, as a browser does for an element that is shown.

/** Installs the boxes; returns their removal. */
export function giveElementsBoxes(): () => void {
  const original = Element.prototype.getClientRects;
  Element.prototype.getClientRects = function getClientRects(this: Element) {
    const box = { x: 0, y: 0, width: 10, height: 10, top: 0, left: 0, right: 10, bottom: 10, toJSON: () => ({}) };
    return Object.assign([box], { item: (i: number) => (i === 0 ? box : null) }) as unknown as DOMRectList;
  };
  return () => {
    Element.prototype.getClientRects = original;
  };
}
