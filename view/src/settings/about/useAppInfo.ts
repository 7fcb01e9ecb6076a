// The host's facts about the app (version, folders, web view), asked once per showing of
// a section: null until the host answers, and for good when it cannot. The failure is
// only a missing detail on screen, so it goes to the log.
import { useEffect, useState } from 'react';
import { useApp } from '../../ui/AppContext';
import type { AppInfo } from '../../bridge/types';
import { errorText } from '../../stores/settings';

const WARN_LEVEL = 4;

export function useAppInfo(): AppInfo | null {
  const app = useApp();
  const [info, setInfo] = useState<AppInfo | null>(null);
  useEffect(() => {
    let shown = true;
    app.host.app.info().then(
      (answer) => {
        if (shown) setInfo(answer);
      },
      (error: unknown) => {
        void app.host.log(WARN_LEVEL, `app_info: ${errorText(error)}`).catch(() => {});
      },
    );
    return () => {
      shown = false;
    };
  }, [app]);
  return info;
}
