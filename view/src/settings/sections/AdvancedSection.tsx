// The Advanced section: scrollback, renderer and screen reader mode (each rewrites
// `terminal`), then the buttons that open the settings and log folders, the hint naming
// those folders once the host has told them, and the line with the opener's failure.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import type { AppFolder } from '../../bridge/types';
import { errorText } from '../../stores/settings';
import { useAppInfo } from '../about/useAppInfo';
import { scrollbackLabel } from '../advanced/scrollbackLabel';
import { CheckboxRow } from '../fields/CheckboxRow';
import { SelectField } from '../fields/SelectField';
import { SCROLLBACK_OPTIONS } from '../optionLists';
import { readTerminal, type TerminalSection } from '../../document/readSections';
import { writeTerminal } from '../../document/sectionWrites';

const RENDERERS: Array<TerminalSection['renderer']> = ['webgl', 'dom'];

export function AdvancedSection() {
  const { t } = useTranslation();
  const app = useApp();
  const terminal = readTerminal(useStore(app.settings, (s) => s.settings));
  const info = useAppInfo();
  const [folderError, setFolderError] = useState<string | null>(null);

  const write = (change: Partial<TerminalSection>) => void app.settings.getState().update(writeTerminal(change));

  const openFolder = async (folder: AppFolder) => {
    setFolderError(null);
    try {
      await app.host.app.openFolder(folder);
    } catch (error) {
      setFolderError(errorText(error));
    }
  };

  // A stored count between the steps is valid too: it shows as itself.
  const scrollbacks = SCROLLBACK_OPTIONS.includes(terminal.scrollback)
    ? [...SCROLLBACK_OPTIONS]
    : [terminal.scrollback, ...SCROLLBACK_OPTIONS];

  return (
    <>
      <SelectField
        label={t('settings.advanced.scrollback')}
        hint={t('settings.advanced.scrollbackHint')}
        value={terminal.scrollback}
        options={scrollbacks.map((count) => ({ value: count, label: scrollbackLabel(count, app.i18n) }))}
        onChange={(scrollback) => write({ scrollback })}
      />
      <SelectField
        label={t('settings.advanced.renderer')}
        hint={t('settings.advanced.rendererHint')}
        value={terminal.renderer}
        options={RENDERERS.map((renderer) => ({ value: renderer, label: t(`settings.advanced.renderer_${renderer}`) }))}
        onChange={(renderer) => write({ renderer })}
      />
      <CheckboxRow
        label={t('settings.advanced.screenReader')}
        hint={t('settings.advanced.screenReaderHint')}
        checked={terminal.screenReaderMode}
        onChange={(screenReaderMode) => write({ screenReaderMode })}
      />

      <h3 className="field-heading">{t('settings.advanced.folders')}</h3>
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
        <p className="field__hint settings__folders">
          {t('settings.advanced.foldersHint', { config: info.configFolder, logs: info.logFolder })}
        </p>
      )}
      <p className="settings__error" role="alert">
        {folderError}
      </p>
    </>
  );
}
