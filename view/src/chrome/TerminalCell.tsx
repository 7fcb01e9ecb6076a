// One tab's terminal as the terminal area shows it: the pane, under its header when it
// sits in a grid cell, with the pane menu its right click opens.
import { TerminalPane, type TerminalPaneProps } from '../terminal/TerminalPane';
import { CellHeader } from './CellHeader';
import { usePaneMenu } from './paneMenu';

type TerminalCellProps = Omit<TerminalPaneProps, 'header' | 'children' | 'onMenu'>;

export function TerminalCell(props: TerminalCellProps) {
  const { openPaneMenu, menuElement } = usePaneMenu();
  return (
    <TerminalPane {...props} header={props.cell && <CellHeader tab={props.tab} />} onMenu={openPaneMenu}>
      {menuElement}
    </TerminalPane>
  );
}
