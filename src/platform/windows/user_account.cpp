// The user account on Windows; see user_account.h.
#include "platform/user_account.h"

namespace tevra::platform {

// Windows accounts record no login shell; detection asks the machine instead.
std::optional<std::string> account_shell() { return std::nullopt; }

}  // namespace tevra::platform
