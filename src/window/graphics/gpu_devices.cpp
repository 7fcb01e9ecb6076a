/*
 * Looks for GPU device nodes by file name alone, without opening any of them.
 */
#include "window/graphics/gpu_devices.h"

#include <string>
#include <system_error>

namespace tevra::window {

namespace {

bool holds_entry_starting(const std::filesystem::path& folder, std::initializer_list<std::string_view> prefixes) {
    std::error_code error;
    // A missing or unreadable folder sets error instead of throwing, which ends the loop with
    // false. So a machine without dev/dri still gets the nvidia check.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        for (auto prefix : prefixes) {
            if (name.starts_with(prefix)) return true;
        }
    }
    return false;
}

}  // namespace

bool has_gpu_device(const std::filesystem::path& dev) {
    return holds_entry_starting(dev / "dri", {"renderD", "card"}) || holds_entry_starting(dev, {"nvidia"});
}

}  // namespace tevra::window
