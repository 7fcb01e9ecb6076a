// The appearance section: the theme picker with its import, then the terminal's text
// fields, each change rewriting `appearance`.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useApp } from '../../ui/AppContext';
import { ThemePicker } from '../../themes/ThemePicker';
import { CheckboxRow } from '../fields/CheckboxRow';
import { FontField } from '../fields/FontField';
import { SelectField } from '../fields/SelectField';
import { CURSOR_STYLES, fontSizeOptions, lineHeightOptions } from '../optionLists';
import { type AppearanceSection as Appearance, readAppearance } from '../../document/readSections';
import { writeAppearance } from '../../document/sectionWrites';

export function AppearanceSection() {
  const { t } = useTranslation();
  const { settings } = useApp();
  const appearance = readAppearance(useStore(settings, (s) => s.settings));
  const write = (patch: Partial<Appearance>) => void settings.getState().update(writeAppearance(patch));

  return (
    <>
      <ThemePicker />
      <h3 className="field-heading">{t('settings.appearance.terminal')}</h3>
      <FontField
        label={t('settings.appearance.font')}
        hint={t('settings.appearance.fontHint')}
        missingHint={(name) => t('settings.appearance.fontMissing', { name })}
        stored={appearance.fontFamily}
        onSave={(fontFamily) => write({ fontFamily })}
      />
      <SelectField
        label={t('settings.appearance.fontSize')}
        value={appearance.fontSize}
        options={fontSizeOptions().map((size) => ({ value: size, label: String(size) }))}
        onChange={(fontSize) => write({ fontSize })}
      />
      <SelectField
        label={t('settings.appearance.lineHeight')}
        value={appearance.lineHeight}
        options={lineHeightOptions().map((height) => ({ value: height, label: height.toFixed(1) }))}
        onChange={(lineHeight) => write({ lineHeight })}
      />
      <SelectField
        label={t('settings.appearance.cursor')}
        value={appearance.cursorStyle}
        options={CURSOR_STYLES.map((style) => ({ value: style, label: t(`settings.appearance.cursor_${style}`) }))}
        onChange={(cursorStyle) => write({ cursorStyle })}
      />
      <CheckboxRow
        label={t('settings.appearance.cursorBlink')}
        checked={appearance.cursorBlink}
        onChange={(cursorBlink) => write({ cursorBlink })}
      />
    </>
  );
}
