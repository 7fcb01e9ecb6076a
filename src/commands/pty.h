// The five session commands: thin entries into the PtyManager, with the profile looked
// up in the current settings document.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commands/settings_state.h"
#include "pty/manager.h"
#include "support/result.h"
#include "support/session_channel.h"

namespace tevra::commands {

// Answers the new session id.
Result<std::string> pty_spawn(pty::PtyManager& manager, const SettingsState& settings, const std::string& profile_id,
                              const std::optional<std::string>& cwd, std::uint16_t cols, std::uint16_t rows,
                              std::shared_ptr<SessionChannel> channel);
Status pty_write(pty::PtyManager& manager, const std::string& session_id, const std::string& data);
Status pty_resize(pty::PtyManager& manager, const std::string& session_id, std::uint16_t cols, std::uint16_t rows);
// Never fails: an unknown session or a failed termination is ignored.
void pty_kill(pty::PtyManager& manager, const std::string& session_id);
Result<bool> pty_has_running_process(pty::PtyManager& manager, const std::string& session_id);

}  // namespace tevra::commands
