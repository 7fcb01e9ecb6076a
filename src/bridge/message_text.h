// Reading one page or stdio request from its JSON text. Script strings may hold
// unpaired UTF-16 surrogates, which JSON text carries as "\uD800"-style escapes; the
// JSON reader refuses those, and a request that cannot be read cannot be answered.
// Such escapes become U+FFFD, as any conversion of script text to UTF-8 does.
#pragma once

#include <string>
#include <string_view>

#include "bridge/dispatcher.h"

namespace tevra::bridge {

// `text` with every unpaired surrogate escape inside a JSON string replaced by "\ufffd";
// everything else is copied unchanged.
std::string replace_unpaired_surrogates(std::string_view text);

// The parsed request, or a discarded value when `text` is not JSON even after the
// replacement above.
Json parse_message(std::string_view text);

}  // namespace tevra::bridge
