// Configuration and log folders for both systems.
#include "app/folders.h"

#include <system_error>

#include "platform/files.h"

namespace tevra::app {

namespace {

// Folding unset, empty and, on request, relative values into nullopt lets callers chain value_or
// for the default. The absolute test looks only for a leading '/', so the Windows branch does not
// ask for it.
std::optional<std::string> usable(const shells::EnvLookup& env, std::string_view name, bool must_be_absolute) {
    auto v = env(name);
    if (!v || v->empty()) return std::nullopt;
    if (must_be_absolute && v->front() != '/') return std::nullopt;
    return v;
}

}  // namespace

AppFolders app_folders(const shells::EnvLookup& env, const std::string& temp_dir, const shells::Conventions& conv) {
    if (conv.is_windows) {
        auto roaming = usable(env, "APPDATA", false).value_or(temp_dir);
        auto local = usable(env, "LOCALAPPDATA", false).value_or(temp_dir);
        return {conv.join(roaming, "TevraTerminal"), conv.join(conv.join(local, "TevraTerminal"), "logs")};
    }
    // HOME is accepted even when relative, unlike the XDG variables. With HOME=/home/user and
    // XDG_CONFIG_HOME=conf, the relative value is ignored and the configuration folder becomes
    // /home/user/.config/TevraTerminal.
    auto home = usable(env, "HOME", false).value_or(temp_dir);
    auto config = usable(env, "XDG_CONFIG_HOME", true).value_or(conv.join(home, ".config"));
    auto state = usable(env, "XDG_STATE_HOME", true).value_or(conv.join(conv.join(home, ".local"), "state"));
    return {conv.join(config, "TevraTerminal"), conv.join(conv.join(state, "TevraTerminal"), "logs")};
}

AppFolders native_app_folders() {
    std::error_code ec;
    const auto temp_path = std::filesystem::temp_directory_path(ec);
    // The error_code overload does not throw when no temporary folder is found; /tmp then stands
    // in.
    const std::string temp = ec ? std::string("/tmp") : platform::files::path_to_utf8(temp_path);
    const auto& conv = shells::Conventions::native();
    return app_folders(shells::host_env(conv), temp, conv);
}

}  // namespace tevra::app
