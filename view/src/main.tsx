// Page entry: installs the bridge, forwards the page's errors to the host log from then
// on, composes the app once and mounts the root view.
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { composeApp } from './app/composeApp';
import { installErrorForwarding } from './app/errorForwarding';
import { installBridge } from './bridge/install';
import './styles.css';

const bridge = installBridge(window);
const app = composeApp(bridge);
installErrorForwarding(window, app.host.log);
createRoot(document.getElementById('root')!).render(<App app={app} />);
