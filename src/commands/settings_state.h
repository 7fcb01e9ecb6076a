// The settings state shared by the startup step, the settings commands, re-detection
// and session start, and the bodies of the commands `settings_load` and `settings_save`.
//
// One lock guards the document and the load warning; it is only held to copy or
// replace them, never during file I/O. Saves (settings_save, shells_redetect) are
// serialized by a second lock so two of them never write settings.json.tmp at once.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/settings.h"
#include "shells/profile.h"
#include "support/result.h"

namespace tevra::commands {

class SettingsState {
public:
    // `settings` must already be normalized (load_settings does that).
    SettingsState(std::filesystem::path config_dir, Settings settings, std::optional<std::string> warning,
                  bool save_refused = false);
    // Convenience for the startup step: SettingsState(dir, load_settings(dir)).
    SettingsState(std::filesystem::path config_dir, LoadedSettings loaded);

    const std::filesystem::path& config_dir() const { return config_dir_; }

    // Copies taken under the lock.
    Settings settings() const;
    std::optional<std::string> warning() const;
    // The profile whose id equals `id` exactly, hidden ones included (used by pty_spawn).
    std::optional<shells::Profile> find_profile(const std::string& id) const;

    // Normalizes `settings`, saves it and, on success, makes it the current document and
    // clears the warning. Returns the normalized document. Saves are serialized.
    Result<Settings> save(Settings settings);

    // Like save(), but the document is computed from the current one inside the
    // serialized section (used by re-detection, so a concurrent save is not lost).
    template <class Fn>
    Result<Settings> update_and_save(Fn&& change) {
        std::lock_guard save_lock(save_mutex_);
        Settings copy = settings();
        change(copy);
        return save_locked(std::move(copy));
    }

private:
    friend nlohmann::ordered_json settings_load_result(const SettingsState& state);
    Result<Settings> save_locked(Settings settings);

    const std::filesystem::path config_dir_;
    mutable std::mutex mutex_;  // guards settings_, warning_ and save_refused_
    Settings settings_;
    std::optional<std::string> warning_;
    bool save_refused_ = false;  // with the warning: the next save is refused, no backup is kept
    std::mutex save_mutex_;     // serializes saves; never taken while mutex_ is held
};

// Command `settings_load`: {"settings": document, "warning": text or null, "onSave":
// "backup" or "refuse" (what a save does about the file the warning is about) or null
// without a warning}, in this order.
// Never fails and never touches the file.
nlohmann::ordered_json settings_load_result(const SettingsState& state);

// Command `settings_save`: answers the document as saved (normalized) or the error.
Result<nlohmann::ordered_json> settings_save(SettingsState& state, Settings settings);
// Same, from the argument value as received; a value that is not a valid settings
// document is refused with "configuração inválida: " + description (the bridge may
// reject it earlier with settings_from_json).
Result<nlohmann::ordered_json> settings_save(SettingsState& state, const nlohmann::ordered_json& settings);

}  // namespace tevra::commands
