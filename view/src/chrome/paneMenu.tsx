// The pane menu a right click opens over a terminal (when a right click does not paste):
// copy, paste, find, clear and the selection of the last command's output, each with its
// shortcut. Each pane owns one at a time.
import type { Terminal } from '@xterm/xterm';
import { useCallback, useState } from 'react';
import { shortcutLabel } from '../keybindings/shortcutLabel';
import { useApp } from '../ui/AppContext';
import { ContextMenu, type MenuRequest } from '../ui/ContextMenu';

export function usePaneMenu() {
  const { pane, terminal, ui, bindings } = useApp();
  const { commands } = terminal;
  const [menu, setMenu] = useState<MenuRequest | null>(null);
  const closeMenu = useCallback(() => setMenu(null), []);

  const openPaneMenu = ({ x, y, term }: { x: number; y: number; term: Terminal }) => {
    const { t } = pane;
    setMenu({
      x,
      y,
      items: [
        {
          label: t('actions.terminal.copy'),
          hint: shortcutLabel(bindings, 'terminal.copy'),
          disabled: !term.hasSelection(),
          onSelect: () => void commands.copySelection(term),
        },
        {
          label: t('actions.terminal.paste'),
          hint: shortcutLabel(bindings, 'terminal.paste'),
          onSelect: () => void commands.pasteFromClipboard(term),
        },
        {
          label: t('terminal.selectLastOutput'),
          disabled: !commands.hasLastOutput(term),
          onSelect: () => commands.selectLastOutput(term),
        },
        'separator',
        {
          label: t('actions.terminal.find'),
          hint: shortcutLabel(bindings, 'terminal.find'),
          onSelect: () => ui.getState().openSearch(),
        },
        {
          label: t('actions.terminal.clear'),
          hint: shortcutLabel(bindings, 'terminal.clear'),
          onSelect: commands.clear,
        },
      ],
    });
  };

  const menuElement = menu && <ContextMenu request={menu} onClose={closeMenu} />;
  return { openPaneMenu, menuElement };
}
