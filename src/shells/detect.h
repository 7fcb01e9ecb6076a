// Shell detection and the merge of detected profiles into a profile list.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shells/profile.h"

namespace tevra::shells {

// The detected profiles of this machine, in order. Never fails: whatever cannot be
// determined yields no profile. On Linux this is detect_linux_profiles("/etc/shells",
// login_shell()); on Windows detect_windows_profiles of the running system.
std::vector<Profile> detect_profiles();

// The user's login shell: SHELL when set and not empty, else the password database.
std::optional<std::string> login_shell();

// POSIX detection: the entries of `shells_file` that exist and are executable,
// deduplicated by real path (and by id, the first one winning), `login` first when it
// exists and is executable, then the others in file order.
std::vector<Profile> detect_linux_profiles(const std::filesystem::path& shells_file,
                                           const std::optional<std::string>& login);

// Refreshes command and args of detected profiles with the same id, leaves custom
// ones alone, appends new ones; never removes anything.
void merge_detected(std::vector<Profile>& profiles, const std::vector<Profile>& detected);

}  // namespace tevra::shells
