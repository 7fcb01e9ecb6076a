// Where the host keeps its files: the configuration folder (settings.json, themes/) and
// the log folder. Derived from the environment at each call, never stored.
#pragma once

#include <filesystem>
#include <string>

#include "shells/conventions.h"

namespace tevra::app {

struct AppFolders {
    std::string config;  // holds settings.json and themes/
    std::string logs;    // holds tevra-terminal.log
};

// The rule of each system, over an injected environment and temporary folder:
// - Windows: %APPDATA%\TevraTerminal and %LOCALAPPDATA%\TevraTerminal\logs, each
//   variable replaced by the temporary folder when it is not set;
// - POSIX: $XDG_CONFIG_HOME/TevraTerminal (default ~/.config/TevraTerminal) and
//   $XDG_STATE_HOME/TevraTerminal/logs (default ~/.local/state/TevraTerminal/logs);
//   without HOME the temporary folder stands for it.
// An empty or (POSIX) relative variable counts as not set.
AppFolders app_folders(const shells::EnvLookup& env, const std::string& temp_dir, const shells::Conventions& conv);

// The folders of this process (host environment, native rules).
AppFolders native_app_folders();

}  // namespace tevra::app
