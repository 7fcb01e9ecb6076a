// The general section: the default shell and the behaviour check boxes, each change
// merged into `general`.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import { CheckboxRow } from '../fields/CheckboxRow';
import { SelectField } from '../fields/SelectField';
import { type GeneralSection as General, readGeneral } from '../../document/readSections';
import { writeGeneral } from '../../document/sectionWrites';

type Flag = Exclude<keyof General, 'defaultProfile' | 'newTabFolder'>;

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
      {flag('confirmCloseRunning')}
      {flag('shellIntegration')}
      <h3 className="field-heading">{t('settings.general.clipboard')}</h3>
      {CLIPBOARD_FLAGS.map(flag)}
    </>
  );
}
