// What stands behind an open dialog is inert: neither the pointer, the keyboard nor
// assistive technology reaches it. Every sibling of the dialog's overlay and of each of
// its ancestors up to the body is made inert; closing undoes exactly what opening did,
// so a dialog over another one leaves the lower dialog's marks alone.

/** Makes everything but the element's own branch inert; returns the undoing. */
export function inertBehind(element: HTMLElement): () => void {
  const marked: Element[] = [];
  for (let node: HTMLElement | null = element; node && node !== document.body; node = node.parentElement) {
    for (const sibling of node.parentElement?.children ?? []) {
      if (sibling === node || sibling.hasAttribute('inert')) continue;
      sibling.setAttribute('inert', '');
      marked.push(sibling);
    }
  }
  return () => {
    for (const sibling of marked) sibling.removeAttribute('inert');
  };
}
