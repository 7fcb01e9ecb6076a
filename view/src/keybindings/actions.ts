// The fixed list of actions in canonical order, each with its one default combo. The
// order decides the rows of the shortcuts editor, which of two actions sharing a combo
// fires, and where a conflict search starts.
export const DEFAULT_BINDINGS: ReadonlyMap<string, string> = new Map<string, string>([
  ['tab.new', 'ctrl+shift+t'],
  ['tab.close', 'ctrl+shift+w'],
  ['tab.rename', 'f2'],
  ['tab.next', 'ctrl+tab'],
  ['tab.prev', 'ctrl+shift+tab'],
  ...Array.from({ length: 8 }, (_, i): [string, string] => [`tab.goTo.${i + 1}`, `ctrl+${i + 1}`]),
  ['tab.goToLast', 'ctrl+9'],
  ['tab.moveLeft', 'ctrl+shift+pageup'],
  ['tab.moveRight', 'ctrl+shift+pagedown'],
  ['tab.reopenClosed', 'ctrl+shift+z'],
  ['tab.duplicate', 'ctrl+shift+d'],
  ...Array.from({ length: 9 }, (_, i): [string, string] => [`tab.newWithProfile.${i + 1}`, `ctrl+shift+${i + 1}`]),
  ['terminal.copy', 'ctrl+shift+c'],
  ['terminal.paste', 'ctrl+shift+v'],
  ['terminal.find', 'ctrl+shift+f'],
  ['terminal.clear', 'ctrl+shift+k'],
  ['terminal.zoomIn', 'ctrl+='],
  ['terminal.zoomOut', 'ctrl+-'],
  ['terminal.zoomReset', 'ctrl+0'],
  ['terminal.stopBroadcast', 'ctrl+shift+b'],
  ['terminal.previousPrompt', 'ctrl+shift+up'],
  ['terminal.nextPrompt', 'ctrl+shift+down'],
  ['app.settings', 'ctrl+,'],
  ['app.toggleGrid', 'ctrl+shift+g'],
  ['app.toggleFullscreen', 'f11'],
  // Plain F6 goes to a full-screen program (the rule for plain function keys); the
  // Ctrl pair moves the focus from anywhere.
  ['app.focusNext', 'f6'],
  ['app.focusPrevious', 'shift+f6'],
  ['app.focusNextAnywhere', 'ctrl+f6'],
  ['app.focusPreviousAnywhere', 'ctrl+shift+f6'],
]);

export const ACTION_IDS: readonly string[] = [...DEFAULT_BINDINGS.keys()];

export function isActionId(id: string): boolean {
  return DEFAULT_BINDINGS.has(id);
}

/** The catalog key and values of an action's label: a numbered id shares one text with `n`. */
export function actionLabelKey(id: string): { key: string; values?: { n: number } } {
  const numbered = /^(.*)\.(\d+)$/.exec(id);
  if (numbered) return { key: `actions.${numbered[1]}`, values: { n: Number(numbered[2]) } };
  return { key: `actions.${id}` };
}

export function actionLabel(id: string, t: (key: string, values?: Record<string, unknown>) => string): string {
  const { key, values } = actionLabelKey(id);
  return t(key, values);
}
