// UTF-8 and the UTF-16 of the Windows API.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevra::platform::windows {

// Nothing when `text` is not valid UTF-8.
std::optional<std::wstring> to_wide(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view text);

}  // namespace tevra::platform::windows
