// One tab's terminal as the terminal area shows it: the pane, under its header when it
// sits in a grid cell, with the pane menu its right click opens, marked while it receives
// shared input.
import { TerminalPane, type TerminalPaneProps } from '../terminal/TerminalPane';
import { useReceiving } from './BroadcastToggle';
import { CellHeader } from './CellHeader';
import { usePaneMenu } from './paneMenu';

type TerminalCellProps = Omit<TerminalPaneProps, 'header' | 'children' | 'onMenu'>;

export function TerminalCell(props: TerminalCellProps) {
  const { openPaneMenu, menuElement } = usePaneMenu();
  const receiving = useReceiving(props.tab.id);
  return (
    <TerminalPane
      {...props}
      marked={receiving}
      header={props.cell && <CellHeader tab={props.tab} />}
      onMenu={openPaneMenu}
    >
      {menuElement}
    </TerminalPane>
  );
}
