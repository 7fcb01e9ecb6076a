// Session ids: random version-4 UUIDs in lower-case hyphenated form (36 characters).
#pragma once

#include <string>

namespace tevra::pty {

std::string make_session_id();

}  // namespace tevra::pty
