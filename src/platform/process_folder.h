// A process's current folder, as the system reports it: how the host follows the folder
// of a shell that does not tell it (POSIX: /proc/<pid>/cwd). Windows gives no such view
// of another process, so there it is never known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tevra::platform {

// None when the process is gone, the folder cannot be read, or the system does not tell.
std::optional<std::string> process_folder(std::uint32_t pid);

}  // namespace tevra::platform
