// Which icon a profile shows: the one its profile in the settings document names;
// undefined (drawn as "terminal") for anything unknown.
import type { SettingsDocument } from '../bridge/types';

export function profileIconOf(document: SettingsDocument | null, profileId: string): string | undefined {
  return document?.profiles?.find((p) => p.id === profileId)?.icon;
}
