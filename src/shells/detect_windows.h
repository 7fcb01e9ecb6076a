// Detection of the shells a Windows machine commonly has: Windows PowerShell,
// PowerShell 7, the Command Prompt, Git Bash and every WSL distribution. A plain
// function over a view of the machine, so it runs (and is tested) anywhere.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine_view.h"
#include "shells/profile.h"

namespace tevra::shells {

// The longest detection waits for the WSL listing before ending it.
inline constexpr std::chrono::seconds kWslListingLimit{4};

// The detected profiles in order. Never fails: whatever cannot be determined yields
// no profile. Blocks up to kWslListingLimit on the WSL listing, plus ending a hung one.
std::vector<Profile> detect_windows_profiles(const platform::MachineView& machine);

// The distribution names in the output of `wsl.exe -l -q` (UTF-16LE or UTF-8), without
// blanks, NULs, byte-order marks and the docker-desktop / rancher-desktop helpers.
std::vector<std::string> wsl_distributions(std::string_view output);

// The Git root implied by where git.exe was found (root\cmd, root\bin,
// root\usr|mingw64|mingw32\bin); nothing for any other layout.
std::optional<std::string> git_root_from(std::string_view git_exe);

}  // namespace tevra::shells
