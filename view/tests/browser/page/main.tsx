// Test page: the real root view (start sequence, tab bar, terminal panes, confirm
// dialog) composed as in the app over the real transport, with the fake host
// answering; handles for the tests live on window.__t. "?sidebar" adds a vertical
// tab list with the side bar's menus (SideTabs.tsx).
import { host } from './installHost';
import { createRoot } from 'react-dom/client';
import { I18nextProvider } from 'react-i18next';
import { App } from '../../../src/app/App';
import { AppContext } from '../../../src/ui/AppContext';
import { composeApp } from '../../../src/app/composeApp';
import { installErrorForwarding } from '../../../src/bridge/errorForwarding';
import { installBridge } from '../../../src/bridge/install';
import type { SettingsDocument } from '../../../src/bridge/types';
import '../../../src/styles.css';
import { SideTabs } from './SideTabs';

const app = composeApp(installBridge(window));
installErrorForwarding(window, app.host.log);
const { options, registry } = app.terminal;

Object.assign(window, {
  __t: {
    host,
    tabStore: app.tabs,
    settingsStore: app.settings,
    uiStore: app.ui,
    layout: app.layout,
    zoomSteps: options.zoomSteps,
    term: (tabId: string) => registry.entry(tabId)?.term,
    fit: (tabId: string) => registry.entry(tabId)?.fit(),
    applySettings: (changes: SettingsDocument) => app.applySettings({ ...host.settings, ...changes }),
  },
});

createRoot(document.getElementById('root')!).render(<App app={app} />);

if (new URLSearchParams(location.search).has('sidebar')) {
  const side = document.body.appendChild(document.createElement('div'));
  createRoot(side).render(
    <I18nextProvider i18n={app.i18n.instance}>
      <AppContext.Provider value={app}>
        <SideTabs />
      </AppContext.Provider>
    </I18nextProvider>,
  );
}
