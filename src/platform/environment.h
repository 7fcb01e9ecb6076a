// The environment block of this process as it is now.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tevra::platform {

// Every variable as (name, value), in the block's order. Windows keeps per-drive folders
// as "=C:=C:\x", so a name may start with '='. Texts are the system's bytes on POSIX; on
// Windows UTF-8, where a text that is not Unicode comes out as invalid UTF-8 (WTF-8).
std::vector<std::pair<std::string, std::string>> process_environment();

}  // namespace tevra::platform
