// The root view: the workspace (tab bar and terminals), the settings dialog and, above
// everything, the confirm dialog. Runs the start sequence when first shown.
import { useEffect } from 'react';
import '../i18n/i18n';
import { Workspace } from '../chrome/Workspace';
import { ConfirmDialog } from './ConfirmDialog';
import { forwardPageErrors } from './errorForwarding';
import { SettingsDialog } from './SettingsDialog';
import { startPage } from './startSequence';

// From the moment the page's script runs, before anything is drawn.
forwardPageErrors();

export function App() {
  useEffect(() => startPage(), []);
  return (
    <div className="app">
      <Workspace />
      <SettingsDialog />
      <ConfirmDialog />
    </div>
  );
}
