// The signed-in user's account as the system records it.
#pragma once

#include <optional>
#include <string>

namespace tevra::platform {

// The user's login shell in the password database; nothing when there is no entry or
// it names no shell.
std::optional<std::string> account_shell();

}  // namespace tevra::platform
