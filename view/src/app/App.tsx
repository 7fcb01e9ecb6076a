// The root view, under the app's translation service: the page's frame (a tab bar, or a
// title bar and a side bar, around the terminal area), the settings dialog (its own chunk,
// loaded after the first frame or when first opened) and, above everything, the confirm
// dialog. Runs the start sequence when first shown.
import { useEffect } from 'react';
import { I18nextProvider } from 'react-i18next';
import { useStore } from 'zustand';
import { markOnce } from '../bridge/startMarks';
import { Workspace } from '../chrome/Workspace';
import { AppContext, type AppServices } from '../ui/AppContext';
import { ConfirmDialog } from '../ui/ConfirmDialog';
import { LazyMount } from '../ui/lazyPart';
import { settingsDialogPart } from './lazyParts';

function LazySettingsDialog({ app }: { app: AppServices }) {
  const open = useStore(app.ui, (s) => s.settingsOpen);
  return <LazyMount part={settingsDialogPart} needed={open} props={{}} />;
}

export function App({ app }: { app: AppServices }) {
  useEffect(() => {
    markOnce('mounted');
    return app.start();
  }, [app]);
  return (
    <I18nextProvider i18n={app.i18n.instance}>
      <AppContext.Provider value={app}>
        <div className="app">
          <Workspace />
          <LazySettingsDialog app={app} />
          <ConfirmDialog store={app.ui} />
        </div>
      </AppContext.Provider>
    </I18nextProvider>
  );
}
