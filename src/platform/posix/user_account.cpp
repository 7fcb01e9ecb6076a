// The password database entry of the process's user.
#if !defined(_WIN32)

#include "platform/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tevra::platform {

std::optional<std::string> account_shell() {
    // getpwuid_r: detection may run on a worker thread.
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) return std::nullopt;
    if (found->pw_shell == nullptr || *found->pw_shell == '\0') return std::nullopt;
    return std::string(found->pw_shell);
}

}  // namespace tevra::platform

#endif
