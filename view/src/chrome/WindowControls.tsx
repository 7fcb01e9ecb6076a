// Minimize, maximize/restore and close for the frameless main window; the
// maximized state is asked when the controls appear and after every resize.
// The glyphs are drawn as line icons: the Windows icon fonts are not on Linux.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useApp } from '../ui/AppContext';
import { regionProps } from '../ui/focusRegions';

function Glyph({ d }: { d: string }) {
  return (
    <svg width="10" height="10" viewBox="0 0 11 11" aria-hidden="true">
      <path d={d} stroke="currentColor" strokeWidth="1" fill="none" />
    </svg>
  );
}

export function WindowControls() {
  const { t } = useTranslation();
  const { window: appWindow } = useApp();
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    let live = true;
    const refresh = () => {
      appWindow.isMaximized().then(
        (value) => live && setMaximized(value),
        () => {},
      );
    };
    refresh();
    let unlisten: (() => void) | null = null;
    void appWindow.onResized(refresh).then((stop) => {
      if (live) unlisten = stop;
      else stop();
    });
    return () => {
      live = false;
      unlisten?.();
    };
  }, [appWindow]);

  const maximizeLabel = maximized ? t('window.restore') : t('window.maximize');
  return (
    <div className="window-controls" {...regionProps('window')}>
      <button
        type="button"
        className="window-controls__button"
        aria-label={t('window.minimize')}
        title={t('window.minimize')}
        onClick={() => void appWindow.minimize()}
      >
        <Glyph d="M0.5 5.5h10" />
      </button>
      <button
        type="button"
        className="window-controls__button"
        aria-label={maximizeLabel}
        title={maximizeLabel}
        onClick={() => void appWindow.toggleMaximize()}
      >
        {maximized ? <Glyph d="M0.5 2.5h8v8h-8zM2.5 2.5v-2h8v8h-2" /> : <Glyph d="M0.5 0.5h10v10h-10z" />}
      </button>
      <button
        type="button"
        className="window-controls__button window-controls__button--close"
        aria-label={t('window.closeWindow')}
        title={t('window.close')}
        onClick={() => void appWindow.close()}
      >
        <Glyph d="M0.5 0.5l10 10M10.5 0.5l-10 10" />
      </button>
    </div>
  );
}
