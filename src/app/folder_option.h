// The folder option of a launch (-d DIR, --directory DIR, --directory=DIR and the same
// with --working-directory) and the folder a launch's tab opens in: the start folder of
// the first launch and the folder of a handed-over later launch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shells/conventions.h"

namespace tevra::app {

// argv starts with the program path. The first value that is not blank after trimming
// decides: its surrounding double quotes are stripped and, unless it is absolute, it is
// joined to `base` without normalising. Bytes that are not UTF-8 become U+FFFD.
std::optional<std::string> folder_option(const std::vector<std::string>& argv, std::string_view base,
                                         const shells::Conventions& conv);

// The folder a desktop launch's tab opens in: the folder option's, else the launching
// process's folder `cwd` unless that is unknown (""), the root or the user folder `home`
// (then none, and the profile's own folder applies): a file manager's "open a terminal
// here" and a script's launch land where they were started, while a launch from the
// desktop's menu, which starts in the user folder, keeps the profile's folder.
std::optional<std::string> launch_folder(const std::vector<std::string>& argv, std::string_view cwd,
                                         std::string_view home, const shells::Conventions& conv);

// Where a launch's tab opens when its folder option names no folder.
struct TabFolderRule {
    bool launch_folder = false;  // true: launch_folder's rule (the desktop app); false: none
    std::string home;            // the user folder, for launch_folder
};

// The folder of a launch's tab from its whole argv: only the program's own options count
// (those before the command, options_end), then `rule` when they name no folder.
std::optional<std::string> tab_folder(const std::vector<std::string>& argv, std::string_view cwd,
                                      const TabFolderRule& rule, const shells::Conventions& conv);

}  // namespace tevra::app
