// Test page: the real root view (start sequence, tab bar, terminal panes, confirm
// dialog) over the real transport, with the fake host answering; handles for the
// tests live on window.__t.
import { host } from './installHost';
import { createRoot } from 'react-dom/client';
import { App } from '../../../src/app/App';
import { applyTabSettings } from '../../../src/chrome/wiring';
import { tabStore } from '../../../src/stores/tabs';
import { uiStore } from '../../../src/stores/ui';
import { terminalEntry } from '../../../src/terminal/registry';
import { getZoomSteps } from '../../../src/terminal/options';
import type { SettingsDocument } from '../../../src/bridge/types';
import '../../../src/styles.css';

Object.assign(window, {
  __t: {
    host,
    tabStore,
    uiStore,
    zoomSteps: getZoomSteps,
    term: (tabId: string) => terminalEntry(tabId)?.term,
    fit: (tabId: string) => terminalEntry(tabId)?.fit(),
    applySettings: (changes: SettingsDocument) => applyTabSettings({ ...host.settings, ...changes }),
  },
});

createRoot(document.getElementById('root')!).render(<App />);
