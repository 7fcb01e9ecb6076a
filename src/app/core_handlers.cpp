// Command bodies wired to the host's shared values.
#include "app/core_handlers.h"

#include <system_error>

#include "commands/shells.h"
#include "commands/themes.h"
#include "pty/manager.h"
#include "shells/expand.h"

namespace tevra::app {

namespace {

// Keeps the error and drops the success value, for theme commands whose handler answers only with
// a Status.
template <class T>
Status as_status(const Result<T>& r) {
    if (!r) return r.error();
    return ok_status();
}

}  // namespace

// The profile lookup takes the settings lock only to copy the profile, before any
// session work starts.
Result<std::string> CoreHandlers::pty_spawn(const std::string& profile_id, const std::optional<std::string>& cwd,
                                            std::uint16_t cols, std::uint16_t rows,
                                            std::shared_ptr<SessionChannel> channel) {
    const auto& settings = *s_.settings;
    // The lambda holds a reference to the settings object, not a share in its ownership, so it is
    // valid only while s_.settings keeps that object alive.
    auto find = [&settings](const std::string& id) { return settings.find_profile(id); };
    return s_.sessions->spawn(profile_id, find, cwd, cols, rows, std::move(channel));
}

Status CoreHandlers::pty_write(const std::string& session_id, const std::string& data) {
    return s_.sessions->write(session_id, data);
}

Status CoreHandlers::pty_resize(const std::string& session_id, std::uint16_t cols, std::uint16_t rows) {
    return s_.sessions->resize(session_id, cols, rows);
}

void CoreHandlers::pty_kill(const std::string& session_id) { s_.sessions->kill(session_id); }

Result<bool> CoreHandlers::pty_has_running_process(const std::string& session_id) {
    return s_.sessions->has_running_process(session_id);
}

Result<bridge::Json> CoreHandlers::shells_redetect() { return commands::shells_redetect(*s_.settings); }

Result<bridge::Json> CoreHandlers::settings_save(const bridge::Json& settings) {
    return commands::settings_save(*s_.settings, settings);
}

bridge::Json CoreHandlers::themes_list() { return bridge::Json(commands::themes_list(s_.themes_dir)); }

// A failed read passes its error on unchanged; only a success is wrapped as JSON.
Result<bridge::Json> CoreHandlers::themes_read_file(const std::string& path) {
    auto r = commands::read_theme_file(std::filesystem::path(path));
    if (!r) return r.error();
    return bridge::Json(*r);
}

Status CoreHandlers::themes_save(const bridge::Json& theme) {
    // The theme is converted to nlohmann::json, whose objects keep their keys sorted, so the order
    // the caller sent does not reach the store.
    return as_status(commands::themes_save(s_.themes_dir, nlohmann::json(theme)));
}

Status CoreHandlers::themes_delete(const std::string& id) { return as_status(commands::themes_delete(s_.themes_dir, id)); }

// Answers line up with the request by position: entry i is for commands[i]. Duplicates are looked
// up again, and an empty list gives an empty answer.
std::vector<bool> CoreHandlers::commands_exist(const std::vector<std::string>& commands) {
    std::vector<bool> out;
    out.reserve(commands.size());
    for (const auto& c : commands) out.push_back(shells::command_exists(c));
    return out;
}

bridge::Json CoreHandlers::settings_load() { return commands::settings_load_result(*s_.settings); }

// Returns a copy and leaves the stored value in place, so asking again gives the same folder.
std::optional<std::string> CoreHandlers::app_start_dir() { return s_.start_dir; }

Status CoreHandlers::open_app_folder(bridge::AppFolder folder) {
    // Anything other than Logs selects the configuration folder.
    const std::string& path = folder == bridge::AppFolder::Logs ? s_.folders.logs : s_.folders.config;
    std::error_code ec;
    // The folder may not exist yet, so it is created with its missing parents before opening. One
    // that already exists is not an error, and the error_code form turns a failure into a returned
    // Status instead of an exception.
    std::filesystem::create_directories(path, ec);
    if (ec) return HostError::os(ec);
    return s_.opener->open(path);
}

}  // namespace tevra::app
