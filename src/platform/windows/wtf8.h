// Text from the system that may not be Unicode (file names, variable values): UTF-16 to
// UTF-8, with each unpaired surrogate written as its own three bytes (as WTF-8 does).
// Such a result is not valid UTF-8, so a text that was not Unicode stays recognisable
// as such instead of turning into a different, valid one.
#pragma once

#include <string>
#include <string_view>

namespace tevra::platform::windows {

std::string to_wtf8(std::wstring_view text);

}  // namespace tevra::platform::windows
