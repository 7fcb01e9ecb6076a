// The fifteen command bodies as the dispatcher calls them, with arguments already read
// and typed. The app implements this over the session manager, the settings state,
// the theme store and its own folder commands.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/dispatcher.h"
#include "support/result.h"
#include "support/session_channel.h"

namespace tevra::bridge {

enum class AppFolder { Config, Logs };

class Handlers {
public:
    virtual ~Handlers() = default;

    // Tasks (worker threads; may overlap).
    virtual Result<std::string> pty_spawn(const std::string& profile_id, const std::optional<std::string>& cwd,
                                          std::uint16_t cols, std::uint16_t rows,
                                          std::shared_ptr<SessionChannel> channel) = 0;
    virtual Status pty_write(const std::string& session_id, const std::string& data) = 0;
    virtual Status pty_resize(const std::string& session_id, std::uint16_t cols, std::uint16_t rows) = 0;
    virtual void pty_kill(const std::string& session_id) = 0;
    virtual Result<bool> pty_has_running_process(const std::string& session_id) = 0;
    virtual Result<Json> shells_redetect() = 0;
    virtual Result<Json> settings_save(const Json& settings) = 0;
    virtual Json themes_list() = 0;
    virtual Result<Json> themes_read_file(const std::string& path) = 0;
    virtual Status themes_save(const Json& theme) = 0;
    virtual Status themes_delete(const std::string& id) = 0;
    virtual std::vector<bool> commands_exist(const std::vector<std::string>& commands) = 0;

    // Main thread, one at a time in arrival order.
    virtual Json settings_load() = 0;  // {"settings": …, "warning": text or null}
    virtual std::optional<std::string> app_start_dir() = 0;
    virtual Status open_app_folder(AppFolder folder) = 0;
};

}  // namespace tevra::bridge
