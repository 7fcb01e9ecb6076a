// The settings state and the bodies of `settings_load` and `settings_save`.
#include "commands/settings_state.h"

#include <algorithm>

namespace tevra::commands {

// Keeps the current settings document in memory beside its load warning and writes each change
// through to disk. A save received as JSON is parsed, normalized and written to the file, and only
// a successful write replaces the copy in memory, so readers see the old document until then. The
// lock order is save_mutex_, then mutex_; readers take mutex_ alone and so never wait for a file
// write.
SettingsState::SettingsState(std::filesystem::path config_dir, Settings settings, std::optional<std::string> warning,
                             bool save_refused)
    : config_dir_(std::move(config_dir)),
      settings_(std::move(settings)),
      warning_(std::move(warning)),
      save_refused_(save_refused) {}

SettingsState::SettingsState(std::filesystem::path config_dir, LoadedSettings loaded)
    : SettingsState(std::move(config_dir), std::move(loaded.settings), std::move(loaded.warning), loaded.save_refused) {}

Settings SettingsState::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::optional<std::string> SettingsState::warning() const {
    std::lock_guard lock(mutex_);
    return warning_;
}

std::optional<shells::Profile> SettingsState::find_profile(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(settings_.profiles.begin(), settings_.profiles.end(),
                                 [&](const shells::Profile& p) { return p.id == id; });
    if (it == settings_.profiles.end()) return std::nullopt;
    // Copied while the lock is held, since a later save replaces the vector that `it` points into.
    return *it;
}

Result<Settings> SettingsState::save(Settings settings) {
    std::lock_guard save_lock(save_mutex_);
    return save_locked(std::move(settings));
}

// Called with save_mutex_ held; the file is written without mutex_.
Result<Settings> SettingsState::save_locked(Settings settings) {
    Settings normalized = normalize_settings(std::move(settings));
    // A failed write returns before the state is touched: the old document, the warning and
    // save_refused_ all stay as they were.
    if (auto saved = save_settings(config_dir_, normalized); !saved) return saved.error();
    std::lock_guard lock(mutex_);
    // Copied rather than moved, because the same document is returned below.
    settings_ = normalized;
    warning_.reset();
    save_refused_ = false;
    return normalized;
}

nlohmann::ordered_json settings_load_result(const SettingsState& state) {
    Settings settings;
    std::optional<std::string> warning;
    bool save_refused = false;
    {
        // Copied under one hold of the lock so they belong together.
        std::lock_guard lock(state.mutex_);
        settings = state.settings_;
        warning = state.warning_;
        save_refused = state.save_refused_;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["settings"] = settings_to_json(settings);
    out["warning"] = warning ? nlohmann::ordered_json(*warning) : nlohmann::ordered_json(nullptr);
    // The warning decides first: without one this is null even if save_refused is true; with one,
    // true gives "refuse" and false "backup".
    out["onSave"] = !warning ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(save_refused ? "refuse" : "backup");
    return out;
}

Result<nlohmann::ordered_json> settings_save(SettingsState& state, Settings settings) {
    auto saved = state.save(std::move(settings));
    if (!saved) return saved.error();
    return settings_to_json(*saved);
}

Result<nlohmann::ordered_json> settings_save(SettingsState& state, const nlohmann::ordered_json& settings) {
    auto parsed = settings_from_json(settings);
    if (!parsed) return parsed.error();
    return settings_save(state, std::move(parsed).value());
}

}  // namespace tevra::commands
