// The process environment from `environ`.
#if !defined(_WIN32)

#include "platform/environment.h"

#include <string_view>

extern "C" char** environ;

namespace tevra::platform {

std::vector<std::pair<std::string, std::string>> process_environment() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string_view entry(*e);
        // Searching from the second character keeps a leading '=' in the name: "=C:=C:\x" splits
        // into "=C:" and "C:\x", and "A=b=c" into "A" and "b=c". Entries without a separator are
        // skipped.
        const auto eq = entry.find('=', 1);
        if (eq == std::string_view::npos) continue;
        pairs.emplace_back(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
    return pairs;
}

}  // namespace tevra::platform

#endif
