// The folder option of a launch (-d DIR, --directory DIR, --directory=DIR): the start
// folder of the first launch and the folder of a handed-over later launch.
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

}  // namespace tevra::app
