// The launch policy: what a profile starts as. From the profile, the folder asked for
// and a view of the machine it decides the program, its arguments, the child's whole
// environment and the starting folder, and finds the program's file along the child's
// own PATH. The file found is exactly what the session executes: the lookup is done
// once, here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "shells/conventions.h"
#include "shells/environment.h"
#include "shells/expand.h"
#include "shells/profile.h"
#include "support/result.h"

namespace tevra::shells {

// What a launch may look at.
struct LaunchMachine {
    EnvPairs host_environment;                   // the host's own variables, as they are now
    const platform::Registry* registry = nullptr;  // machine and user variables, where there are any
    Conventions conv;
    FileTest is_file;      // an executable file
    FolderTest is_folder;  // an existing folder
};

// The running system: its environment read now, its registry, the real file system.
LaunchMachine this_machine();

struct Launch {
    std::string program;            // the command with %NAME% expanded: the child's argv[0]
    std::string executable;         // the file found for `program` along the child's PATH
    std::vector<std::string> args;  // each with %NAME% expanded
    EnvironmentMap environment;     // the child's whole environment
    // The starting folder when it is an existing folder, else the child's user folder
    // when that is one; none: the host's current folder.
    std::optional<std::string> cwd;
};

// The launch of `profile` in `requested_cwd` (dropped with a warning when it is not an
// existing folder). A non-empty `command` (program first) runs in place of the
// profile's program and arguments, taken as written (no %NAME% expansion: it comes from a
// command line, already expanded by the shell that ran it), with the profile's
// environment and folder. With `integration_folder` (where the shell integration's scripts
// are), a start that takes the integration gets it (shell_integration.h). Fails with
// executable_not_found(program), logged as a warning, when no file is found for the program.
Result<Launch> plan_launch(const Profile& profile, const std::optional<std::string>& requested_cwd,
                           const LaunchMachine& machine, const std::vector<std::string>& command = {},
                           const std::optional<std::string>& integration_folder = std::nullopt);

}  // namespace tevra::shells
