// The command bodies behind the dispatcher: thin calls into the session manager, the
// settings state, the theme store, the command lookup and the app's folder commands.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/embedding.h"
#include "app/folders.h"
#include "bridge/handlers.h"
#include "commands/settings_state.h"

namespace tevra::pty {
class PtyManager;
}

namespace tevra::app {

struct CoreServices {
    std::shared_ptr<pty::PtyManager> sessions;
    std::shared_ptr<commands::SettingsState> settings;  // set by the startup step
    std::filesystem::path themes_dir;
    AppFolders folders;
    std::optional<std::string> start_dir;
    SystemOpener* opener = nullptr;
};

class CoreHandlers final : public bridge::Handlers {
public:
    explicit CoreHandlers(CoreServices services) : s_(std::move(services)) {}

    // The startup step fills these in before any request is served.
    CoreServices& services() { return s_; }

    Result<std::string> pty_spawn(const std::string& profile_id, const std::optional<std::string>& cwd,
                                  std::uint16_t cols, std::uint16_t rows,
                                  std::shared_ptr<SessionChannel> channel) override;
    Status pty_write(const std::string& session_id, const std::string& data) override;
    Status pty_resize(const std::string& session_id, std::uint16_t cols, std::uint16_t rows) override;
    void pty_kill(const std::string& session_id) override;
    Result<bool> pty_has_running_process(const std::string& session_id) override;
    Result<bridge::Json> shells_redetect() override;
    Result<bridge::Json> settings_save(const bridge::Json& settings) override;
    bridge::Json themes_list() override;
    Result<bridge::Json> themes_read_file(const std::string& path) override;
    Status themes_save(const bridge::Json& theme) override;
    Status themes_delete(const std::string& id) override;
    std::vector<bool> commands_exist(const std::vector<std::string>& commands) override;
    bridge::Json settings_load() override;
    std::optional<std::string> app_start_dir() override;
    Status open_app_folder(bridge::AppFolder folder) override;

private:
    CoreServices s_;
};

}  // namespace tevra::app
