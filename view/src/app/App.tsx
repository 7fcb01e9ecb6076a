// The root view, under the app's translation service: the page's frame (a tab bar, or a
// title bar and a side bar, around the terminal area), the settings dialog and, above
// everything, the confirm dialog. Runs the start sequence when first shown.
import { useEffect } from 'react';
import { I18nextProvider } from 'react-i18next';
import { SessionWarningBanner } from '../chrome/SessionWarningBanner';
import { Workspace } from '../chrome/Workspace';
import { AppContext, type AppServices } from '../ui/AppContext';
import { ConfirmDialog } from '../ui/ConfirmDialog';
import { SettingsDialog } from '../settings/SettingsDialog';

export function App({ app }: { app: AppServices }) {
  useEffect(() => app.start(), [app]);
  return (
    <I18nextProvider i18n={app.i18n.instance}>
      <AppContext.Provider value={app}>
        <div className="app">
          <Workspace />
          <SessionWarningBanner store={app.sessionWarning} />
          <SettingsDialog />
          <ConfirmDialog store={app.ui} />
        </div>
      </AppContext.Provider>
    </I18nextProvider>
  );
}
