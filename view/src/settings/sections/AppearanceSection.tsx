// The appearance section: the theme picker with its import, then the terminal's text
// fields.
import { ThemePicker } from '../../themes/ThemePicker';

export function AppearanceSection() {
  return <ThemePicker />;
}
