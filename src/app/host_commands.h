// The host's command table: the commands the page calls, each reading its
// arguments and calling the service that does the work. Adding a command takes an entry
// here and its wrapper in the view.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/embedding.h"
#include "app/folders.h"
#include "bridge/command_dispatcher.h"
#include "commands/settings_state.h"

namespace tevra::pty {
class PtyManager;
}

namespace tevra::app {

class FirstSession;
class PageTabs;

// What the commands work on. Read at each call: the startup step fills in the settings
// and the themes folder before any call is served.
struct HostServices {
    std::shared_ptr<pty::PtyManager> sessions;
    // The session started ahead for the first tab, offered to the first pty_spawn; null
    // where nothing is started ahead.
    std::shared_ptr<FirstSession> first_session;
    // The page's tabs, kept for a page loaded again after its process died.
    std::shared_ptr<PageTabs> page_tabs;
    std::shared_ptr<commands::SettingsState> settings;
    std::filesystem::path themes_dir;
    AppFolders folders;
    std::optional<std::string> start_dir;
    // What the launch asked its first tab to run and be called (app_start_tab).
    struct StartTab {
        std::vector<std::string> command;  // empty: the default profile's program
        std::optional<std::string> title;
    } start_tab;
    SystemOpener* opener = nullptr;
};

// services must outlive the table and every call still running.
bridge::Commands host_commands(const HostServices& services);

}  // namespace tevra::app
