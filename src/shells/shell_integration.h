// Shell integration: which starts take it and what it adds to them. Interactive bash,
// zsh and fish started as the user would start them get a small script of the host's
// that runs the user's own rc files first and then marks the prompt and each command
// (OSC 133) and tells the folder (OSC 7). The user's rc files are never edited: bash
// reads the host's rc file through --rcfile, zsh reads the host's folder through
// ZDOTDIR, fish reads the host's vendor configuration through XDG_DATA_DIRS.
//
// A start is left as it is when its arguments already decide what the shell reads or
// runs: a command (-c), a script or commands from standard input, another rc file or
// none, a login bash (it reads the profile files, never an rc file), a POSIX-mode or
// restricted bash, a fish that only checks syntax; and every program that is not one of
// those shells (sh, dash, ksh, tcsh, pwsh, nu, a login wrapper, a program run in place of
// the profile's).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shells/launch.h"

namespace tevra::shells {

enum class IntegratedShell { Bash, Zsh, Fish };

// The shell whose integration a start of `program` with `args` takes, or none. The
// program is matched by its exact file name, in any folder (bash.exe on Windows may be
// another system's launcher, so names with a suffix are left alone).
std::optional<IntegratedShell> integrated_shell(std::string_view program, const std::vector<std::string>& args);

// One file of the scripts, at `path` under the integration folder.
struct IntegrationScript {
    std::string_view path;
    std::string_view text;
};
// Every file of the integration folder, the shells' own layout included.
const std::vector<IntegrationScript>& integration_scripts();

// Adds the integration whose scripts are in `folder` to `launch`, when its program and
// arguments take one (integrated_shell); otherwise leaves it as it is.
void add_shell_integration(Launch& launch, const std::string& folder);

}  // namespace tevra::shells
