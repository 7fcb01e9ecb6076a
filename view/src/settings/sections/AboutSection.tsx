// The About section, shown even before the settings have loaded: logo, name and the
// version the host tells ("…" until it does, and for good when it cannot), the
// description, what the app is built with, the theme credits and where the licences are.
import { useTranslation } from 'react-i18next';
import { PAGE_AND_SESSION_PARTS, THEME_CREDITS } from '../about/credits';
import { useAppInfo } from '../about/useAppInfo';

const PENDING = '…';

export function AboutSection() {
  const { t } = useTranslation();
  const info = useAppInfo();
  return (
    <>
      <header className="about__header">
        <img className="about__logo" src="/logo.svg" alt="" width={64} height={64} draggable={false} />
        <div>
          <p className="about__name">Tevra Terminal</p>
          <p className="about__version">{info ? t('settings.about.version', { version: info.version }) : PENDING}</p>
        </div>
      </header>
      <p className="about__description">{t('settings.about.description')}</p>

      <h3 className="field-heading">{t('settings.about.builtWith')}</h3>
      <ul className="about__chips">
        <li className="about__chip">{info ? info.webView : PENDING}</li>
        {PAGE_AND_SESSION_PARTS.map((part) => (
          <li key={part} className="about__chip">
            {part}
          </li>
        ))}
      </ul>

      <h3 className="field-heading">{t('settings.about.themeCredits')}</h3>
      <ul className="about__credits">
        {THEME_CREDITS.map(({ family, author }) => (
          <li key={family}>
            <span className="about__family">{family}</span> — {author}
          </li>
        ))}
      </ul>

      <p className="field__hint about__licenses">{t('settings.about.licensesHint')}</p>
    </>
  );
}
