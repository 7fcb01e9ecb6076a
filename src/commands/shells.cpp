// Body of the command `shells_redetect`.
#include "commands/shells.h"

#include "shells/detect.h"

namespace tevra::commands {

Result<nlohmann::ordered_json> shells_redetect(SettingsState& state, const ProfileDetector& detect) {
    // Detection may take seconds; it runs before any lock is taken.
    const auto detected = detect ? detect() : shells::detect_profiles();
    auto saved = state.update_and_save([&](Settings& copy) { shells::merge_detected(copy.profiles, detected); });
    if (!saved) return saved.error();
    return settings_to_json(*saved);
}

}  // namespace tevra::commands
