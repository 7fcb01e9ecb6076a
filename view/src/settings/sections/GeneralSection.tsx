// The general section: the default shell, what the window opens with and how much of each
// tab's scroll-back the saved session keeps (only with the last session restored), the
// behaviour check boxes and the desktop notifications' threshold, each change merged into
// `general`.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import { CheckboxRow } from '../fields/CheckboxRow';
import { NumberField } from '../fields/NumberField';
import { SelectField } from '../fields/SelectField';
import {
  type GeneralSection as General,
  type OnStart,
  readGeneral,
  SESSION_SCROLLBACK_RANGE,
} from '../../document/readSections';
import { writeGeneral } from '../../document/sectionWrites';

type Flag = Exclude<keyof General, 'defaultProfile' | 'newTabFolder' | 'onStart' | 'notifyAfterSeconds' | 'sessionScrollback'>;

const ON_START: readonly OnStart[] = ['newTab', 'restore'];
const ON_START_TEXT: Record<OnStart, string> = { newTab: 'settings.general.onStartNewTab', restore: 'settings.general.onStartRestore' };

// The thresholds offered; one set in the file by hand is offered beside them.
const NOTIFY_AFTER_CHOICES: readonly number[] = [5, 10, 30, 60, 300];

const CLIPBOARD_FLAGS: readonly Flag[] = ['ctrlCCopiesSelection', 'copyOnSelect', 'rightClickPaste', 'confirmMultilinePaste'];

export function GeneralSection() {
  const { t } = useTranslation();
  const { settings } = useApp();
  const document = useStore(settings, (s) => s.settings);
  const general = readGeneral(document);
  const profiles = (document?.profiles ?? []).filter((profile) => profile.hidden !== true);
  const write = (patch: Partial<General>) => void settings.getState().update(writeGeneral(patch));

  const flag = (name: Flag) => (
    <CheckboxRow
      key={name}
      label={t(`settings.general.${name}`)}
      hint={t(`settings.general.${name}Hint`)}
      checked={general[name]}
      onChange={(checked) => write({ [name]: checked })}
    />
  );

  return (
    <>
      <SelectField
        label={t('settings.general.defaultProfile')}
        hint={t('settings.general.defaultProfileHint')}
        value={general.defaultProfile}
        options={profiles.map((profile) => ({ value: profile.id, label: profile.name }))}
        onChange={(id) => write({ defaultProfile: id })}
      />
      <SelectField
        label={t('settings.general.newTabFolder')}
        hint={t('settings.general.newTabFolderHint')}
        value={general.newTabFolder}
        options={[
          { value: 'profile', label: t('settings.general.newTabFolderProfile') },
          { value: 'active', label: t('settings.general.newTabFolderActive') },
        ]}
        onChange={(newTabFolder) => write({ newTabFolder })}
      />
      <SelectField
        label={t('settings.general.onStart')}
        hint={t('settings.general.onStartHint')}
        value={general.onStart}
        options={ON_START.map((value) => ({ value, label: t(ON_START_TEXT[value]) }))}
        onChange={(value) => write({ onStart: value })}
      />
      <NumberField
        label={t('settings.general.sessionScrollback')}
        hint={t('settings.general.sessionScrollbackHint')}
        value={general.sessionScrollback}
        min={SESSION_SCROLLBACK_RANGE.min}
        max={SESSION_SCROLLBACK_RANGE.max}
        error={t('settings.general.sessionScrollbackInvalid', SESSION_SCROLLBACK_RANGE)}
        disabled={general.onStart !== 'restore'}
        onChange={(sessionScrollback) => write({ sessionScrollback })}
      />
      {flag('confirmCloseRunning')}
      {flag('shellIntegration')}
      {flag('notifications')}
      <SelectField
        label={t('settings.general.notifyAfterSeconds')}
        hint={t('settings.general.notifyAfterSecondsHint')}
        value={general.notifyAfterSeconds}
        options={[...new Set([...NOTIFY_AFTER_CHOICES, general.notifyAfterSeconds])]
          .sort((a, b) => a - b)
          .map((seconds) => ({ value: seconds, label: t('settings.general.notifyAfterSecondsChoice', { seconds }) }))}
        onChange={(notifyAfterSeconds) => write({ notifyAfterSeconds })}
      />
      <h3 className="field-heading">{t('settings.general.clipboard')}</h3>
      {CLIPBOARD_FLAGS.map(flag)}
    </>
  );
}
