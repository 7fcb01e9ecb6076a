// Body of the command `shells_redetect`: detect without any lock, merge into a copy of
// the current settings, then normalize, save and publish exactly as `settings_save`.
#pragma once

#include <nlohmann/json.hpp>

#include "commands/settings.h"
#include "commands/settings_state.h"
#include "support/result.h"

namespace tevra::commands {

// Answers the whole settings document as it now stands, or the save's error.
// `detect` defaults to shells::detect_profiles.
Result<nlohmann::ordered_json> shells_redetect(SettingsState& state, const ProfileDetector& detect = {});

}  // namespace tevra::commands
