// A process's current folder from the link /proc/<pid>/cwd.
#if !defined(_WIN32)

#include "platform/process_folder.h"

#include <filesystem>
#include <system_error>

namespace tevra::platform {

std::optional<std::string> process_folder(std::uint32_t pid) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec);
    if (ec || !target.is_absolute()) return std::nullopt;
    // A folder removed while the process is in it reads "/path (deleted)": no longer a folder to open.
    if (!std::filesystem::is_directory(target, ec)) return std::nullopt;
    return target.string();
}

}  // namespace tevra::platform

#endif
