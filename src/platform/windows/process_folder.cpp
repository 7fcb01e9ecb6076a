// A process's current folder: Windows has no view of another process's folder, so it
// is never known (the page falls back to the profile's folder).

#include "platform/process_folder.h"

namespace tevra::platform {

std::optional<std::string> process_folder(std::uint32_t) { return std::nullopt; }

}  // namespace tevra::platform

