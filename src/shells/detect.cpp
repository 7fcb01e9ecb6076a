// Shell detection on POSIX systems (/etc/shells and the login shell) and the merge of
// detected profiles into a profile list. Windows detection is detect_windows.h, run here
// on the real machine.
#include "shells/detect.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/files.h"
#include "platform/machine_view.h"
#include "platform/user_account.h"
#include "shells/detect_windows.h"
#include "shells/slug.h"

namespace tevra::shells {

#if !defined(_WIN32)

namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

Profile profile_for(const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    Profile p;
    p.id = slug(file);
    p.command = path;
    p.source = ProfileSource::Detected;
    p.icon = file == "pwsh" ? "powershell" : "linux";
    if (file == "bash") {
        p.name = "Bash";
    } else if (file == "zsh") {
        p.name = "Zsh";
    } else if (file == "pwsh") {
        p.name = "PowerShell 7";
    } else {
        p.name = file;  // "fish" and every other shell go by their file name
    }
    return p;
}

}  // namespace

std::optional<std::string> login_shell() {
    if (const char* shell = std::getenv("SHELL"); shell != nullptr && *shell != '\0') return std::string(shell);
    return platform::account_shell();
}

std::vector<Profile> detect_linux_profiles(const std::filesystem::path& shells_file,
                                           const std::optional<std::string>& login) {
    std::vector<std::string> candidates;
    if (login) candidates.push_back(*login);
    std::ifstream in(shells_file);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        candidates.push_back(line);
    }

    std::vector<Profile> found;
    std::set<std::string> real_paths;
    std::set<std::string> ids;
    for (const std::string& path : candidates) {
        if (!platform::files::is_executable(path)) continue;
        std::error_code ec;
        const std::string real = std::filesystem::canonical(path, ec).string();
        if (ec || !real_paths.insert(real).second) continue;
        Profile p = profile_for(path);
        // Two different files with the same name would give one id twice; the first
        // (the login shell, then file order) keeps it.
        if (p.id.empty() || !ids.insert(p.id).second) continue;
        found.push_back(std::move(p));
    }
    return found;
}

std::vector<Profile> detect_profiles() { return detect_linux_profiles("/etc/shells", login_shell()); }

#else

std::vector<Profile> detect_profiles() { return detect_windows_profiles(platform::system_machine()); }

#endif

void merge_detected(std::vector<Profile>& profiles, const std::vector<Profile>& detected) {
    for (const Profile& d : detected) {
        const auto it = std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.id == d.id; });
        if (it == profiles.end()) {
            profiles.push_back(d);
        } else if (it->source == ProfileSource::Detected) {
            // Detection owns only what to run; the user's name, icon, folder,
            // variables and hidden flag stay.
            it->command = d.command;
            it->args = d.args;
        }
    }
}

}  // namespace tevra::shells
