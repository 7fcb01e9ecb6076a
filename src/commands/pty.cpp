// Session commands over the PtyManager and the settings state. The profile lookup takes
// the settings lock only to copy the profile, before any session work starts.
#include "commands/pty.h"

namespace tevra::commands {

Result<std::string> pty_spawn(pty::PtyManager& manager, const SettingsState& settings, const std::string& profile_id,
                              const std::optional<std::string>& cwd, std::uint16_t cols, std::uint16_t rows,
                              std::shared_ptr<SessionChannel> channel) {
    auto find = [&settings](const std::string& id) { return settings.find_profile(id); };
    return manager.spawn(profile_id, find, cwd, cols, rows, std::move(channel));
}

Status pty_write(pty::PtyManager& manager, const std::string& session_id, const std::string& data) {
    return manager.write(session_id, data);
}

Status pty_resize(pty::PtyManager& manager, const std::string& session_id, std::uint16_t cols, std::uint16_t rows) {
    return manager.resize(session_id, cols, rows);
}

void pty_kill(pty::PtyManager& manager, const std::string& session_id) { manager.kill(session_id); }

Result<bool> pty_has_running_process(pty::PtyManager& manager, const std::string& session_id) {
    return manager.has_running_process(session_id);
}

}  // namespace tevra::commands
