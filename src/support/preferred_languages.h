// The languages the user prefers, read from the environment the way desktop programs
// read it (GNU gettext's order), as BCP 47 tags for the page and the command line's
// messages: the web view's own guess comes from the C library's locale, which stays "C"
// when the named locale is not installed, so a user with LANG=pt_PT.UTF-8 would get English.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevra::support {

// One environment variable's value; empty when it is not set.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// The tag of one locale name: "pt_PT.UTF-8@euro" -> "pt-PT", "es" -> "es". Nothing for
// "C" and "POSIX" (any codeset) and for names that are not language[_TERRITORY].
std::optional<std::string> language_tag(std::string_view locale);

// The locale of messages is the first set of LC_ALL, LC_MESSAGES and LANG. When it names
// no language ("C", "POSIX", unset) the list is empty, as gettext then ignores LANGUAGE;
// otherwise LANGUAGE's colon-separated list comes first when it has a usable entry, and
// the locale itself when it has none. Most preferred first, each tag once.
std::vector<std::string> preferred_languages(const EnvironmentLookup& env);

}  // namespace tevra::support
