// The Advanced section: scrollback, renderer and screen reader mode (each rewrites
// `terminal`), then the buttons that open the settings and log folders, the hint naming
// those folders once the host has told them, and the line with the opener's failure.
import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../app/AppContext';
import type { AppFolder } from '../../bridge/types';
import { errorText } from '../../stores/settings';
import { useAppInfo } from '../about/useAppInfo';
import { SCROLLBACK_OPTIONS, scrollbackLabel } from '../advanced/scrollbackOptions';
import { writeTerminal } from '../advanced/terminalWrite';
import { readTerminal, type TerminalSection } from '../readSections';

const RENDERERS: Array<TerminalSection['renderer']> = ['webgl', 'dom'];

export function AdvancedSection() {
  const { t } = useTranslation();
  const app = useApp();
  const terminal = readTerminal(useStore(app.settings, (s) => s.settings));
  const info = useAppInfo();
  const [folderError, setFolderError] = useState<string | null>(null);
  const id = useId();

  const write = (change: Partial<TerminalSection>) =>
    void app.settings.getState().update((document) => writeTerminal(document, change));

  const openFolder = async (folder: AppFolder) => {
    setFolderError(null);
    try {
      await app.host.app.openFolder(folder);
    } catch (error) {
      setFolderError(errorText(error));
    }
  };

  return (
    <>
      <div className="settings__field">
        <label className="settings__label" htmlFor={`${id}-scrollback`}>
          {t('settings.advanced.scrollback')}
        </label>
        <select
          id={`${id}-scrollback`}
          className="settings__select"
          value={terminal.scrollback}
          aria-describedby={`${id}-scrollback-hint`}
          onChange={(event) => write({ scrollback: Number(event.target.value) })}
        >
          {/* A stored count between the steps is valid too: it shows as itself. */}
          {!SCROLLBACK_OPTIONS.some((count) => count === terminal.scrollback) && (
            <option value={terminal.scrollback}>{scrollbackLabel(terminal.scrollback, app.i18n)}</option>
          )}
          {SCROLLBACK_OPTIONS.map((count) => (
            <option key={count} value={count}>
              {scrollbackLabel(count, app.i18n)}
            </option>
          ))}
        </select>
        <p id={`${id}-scrollback-hint`} className="settings__hint">
          {t('settings.advanced.scrollbackHint')}
        </p>
      </div>

      <div className="settings__field">
        <label className="settings__label" htmlFor={`${id}-renderer`}>
          {t('settings.advanced.renderer')}
        </label>
        <select
          id={`${id}-renderer`}
          className="settings__select"
          value={terminal.renderer}
          aria-describedby={`${id}-renderer-hint`}
          onChange={(event) => write({ renderer: event.target.value as TerminalSection['renderer'] })}
        >
          {RENDERERS.map((renderer) => (
            <option key={renderer} value={renderer}>
              {t(`settings.advanced.renderer_${renderer}`)}
            </option>
          ))}
        </select>
        <p id={`${id}-renderer-hint`} className="settings__hint">
          {t('settings.advanced.rendererHint')}
        </p>
      </div>

      <div className="settings__check">
        <input
          id={`${id}-screen-reader`}
          type="checkbox"
          checked={terminal.screenReaderMode}
          aria-describedby={`${id}-screen-reader-hint`}
          onChange={(event) => write({ screenReaderMode: event.target.checked })}
        />
        <div>
          <label className="settings__label" htmlFor={`${id}-screen-reader`}>
            {t('settings.advanced.screenReader')}
          </label>
          <p id={`${id}-screen-reader-hint`} className="settings__hint">
            {t('settings.advanced.screenReaderHint')}
          </p>
        </div>
      </div>

      <h3 className="settings__heading">{t('settings.advanced.folders')}</h3>
      <div className="settings__buttons">
        <button type="button" className="button" onClick={() => void openFolder('config')}>
          {t('settings.advanced.openConfig')}
        </button>
        <button type="button" className="button" onClick={() => void openFolder('logs')}>
          {t('settings.advanced.openLogs')}
        </button>
      </div>
      {/* Until the host has named the folders there is nothing true to say about them. */}
      {info && (
        <p className="settings__hint settings__folders">
          {t('settings.advanced.foldersHint', { config: info.configFolder, logs: info.logFolder })}
        </p>
      )}
      <p className="settings__error" role="alert">
        {folderError}
      </p>
    </>
  );
}
