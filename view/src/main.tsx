// Page entry: installs the bridge, forwards the page's errors to the host log from then
// on (a failure while composing included), composes the app once and mounts the root view.
// The script's start mark is set first: its time is the whole script's parsing and running.
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { composeApp } from './app/composeApp';
import { installErrorForwarding } from './bridge/errorForwarding';
import { createHostApi } from './bridge/commands';
import { installBridge } from './bridge/install';
import './styles.css';
import { markOnce } from './bridge/startMarks';
import { markDesktop } from './ui/desktop';

markOnce('script');
markDesktop(document.documentElement, navigator.platform);

const bridge = installBridge(window);
installErrorForwarding(window, createHostApi(bridge.transport).log);
const app = composeApp(bridge);
createRoot(document.getElementById('root')!).render(<App app={app} />);
