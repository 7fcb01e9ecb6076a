// The settings document: its host records, the strict reader, the writer with its
// prescribed member order, normalization, and the settings file (load and save).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shells/profile.h"
#include "support/result.h"

namespace tevra::commands {

// `general`: the two host-owned members plus everything the view keeps there.
struct GeneralSettings {
    std::string default_profile = "powershell";
    bool confirm_close_running = true;
    // Every other member of `general`, carried unread. nlohmann::json keeps object
    // members sorted by name (byte order) at every level, which is the written order.
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const GeneralSettings&) const = default;
};

// The whole document as the host holds it.
struct Settings {
    std::uint32_t version = 1;
    GeneralSettings general;
    std::vector<shells::Profile> profiles;
    // Every other top-level member (view-owned sections and unknown ones), unread.
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const Settings&) const = default;
};

// The base document: version 1, default `general`, no profiles (load_settings adds the detected shells).
Settings default_settings();

// Strict reading of a settings file's text. Refuses a byte-order mark, a non-object top
// level, trailing text, nesting deeper than 128, wrong types of host-owned members, a
// missing required profile member and a repeated host-owned member. The error is a
// Config error whose detail is the description ending with " at line L column C".
Result<Settings> read_settings_document(std::string_view text);

// The same checks (types, required members) over an already parsed value, as the
// command bridge receives it. The error detail has no position.
Result<Settings> settings_from_json(const nlohmann::ordered_json& value);

// The document as JSON in the written member order: `version`, `general`
// (`defaultProfile`, `confirmCloseRunning`, the rest by name), `profiles`, the rest by name.
nlohmann::ordered_json settings_to_json(const Settings& settings);

// The file text: two-space pretty layout, non-ASCII as is, one final line feed.
// Fails with a Config error carrying the writer's description (e.g. invalid UTF-8).
Result<std::string> write_settings_document(const Settings& settings);

// The profile list rules, then `version` 0 -> 1.
Settings normalize_settings(Settings settings);

// The largest settings file read: far above any document a person keeps, and small enough
// that reading one (and the copies a save makes of it) costs tens of MB at most.
inline constexpr std::size_t kSettingsFileLimit = 4u << 20;

// settings.json inside the configuration folder.
std::filesystem::path settings_file_path(const std::filesystem::path& config_dir);

// Writes `settings` (as given; callers normalize first) to settings.json: creates the
// folder (private), backs up an invalid or too large existing file as settings.json.bak
// (a whole copy renamed into place, never an old backup emptied), writes
// settings.json.tmp and renames it over settings.json, which keeps its mode. An existing
// file that cannot be read, or is not a regular file, is never replaced: the save fails
// with its reason. Errors are Io errors with the system's text (or the refusal), or a
// Config error when the document cannot be written as JSON or its text would be over
// kSettingsFileLimit (a file the next start would refuse).
// Callers must not run two saves to the same folder at once (SettingsState serializes).
Status save_settings(const std::filesystem::path& config_dir, const Settings& settings);

// What startup loading produced.
struct LoadedSettings {
    Settings settings;
    std::optional<std::string> warning;  // full path + ": " + description
    // With a warning: whether the next save is refused (the file cannot be read, or is not
    // a regular file) instead of keeping the file as settings.json.bak.
    bool save_refused = false;
};

// Startup loading. A missing file runs `detect` (detect_profiles by default), merges,
// normalizes and saves (a failed save is ignored); an unreadable or invalid file, one
// that is not a regular file or is over kSettingsFileLimit gives the same detected
// defaults and a warning with the reason and writes nothing; a valid file is normalized
// in memory only. Reading never waits (a FIFO is refused at once).
using ProfileDetector = std::function<std::vector<shells::Profile>()>;
LoadedSettings load_settings(const std::filesystem::path& config_dir, const ProfileDetector& detect = {});

}  // namespace tevra::commands
