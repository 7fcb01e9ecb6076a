// The user's languages from the environment; see preferred_languages.h.
#include "support/preferred_languages.h"

#include <algorithm>

namespace tevra::support {

namespace {

// ASCII only: the C library's classes follow whatever locale the process has set.
bool ascii_letters(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool ascii_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string with_case(std::string_view s, bool upper) {
    std::string out(s);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::optional<std::string> language_tag(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find('@'));
    // The codeset goes after the modifier: "pt_PT.UTF-8@euro" becomes "pt_PT.UTF-8", then "pt_PT".
    // When a mark is absent, find gives npos and substr keeps the whole text.
    locale = locale.substr(0, locale.find('.'));
    if (locale == "C" || locale == "POSIX") return std::nullopt;
    const auto underscore = locale.find('_');
    const std::string_view language = locale.substr(0, underscore);
    if (language.size() < 2 || language.size() > 3 || !ascii_letters(language)) return std::nullopt;
    std::string tag = with_case(language, false);
    if (underscore == std::string_view::npos) return tag;
    const std::string_view territory = locale.substr(underscore + 1);
    // A territory is two letters or three digits, so "es_419" gives "es-419", while "pt_" fails
    // both tests and the whole name is refused.
    const bool region = territory.size() == 2 && ascii_letters(territory);
    const bool area = territory.size() == 3 && ascii_digits(territory);
    if (!region && !area) return std::nullopt;
    return tag + "-" + with_case(territory, true);
}

std::vector<std::string> preferred_languages(const EnvironmentLookup& env) {
    std::string messages;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = env(name);
        // A variable set to empty text counts as unset, but the first non-empty one decides even
        // if it names no language: LC_ALL=C hides LANG=pt_PT.
        if (!messages.empty()) break;
    }
    const auto own = language_tag(messages);
    if (!own) return {};

    std::vector<std::string> tags;
    const std::string list = env("LANGUAGE");
    // With "pt_BR:en" (8 bytes) start goes 0, 6, 9, and 9 ends the loop. An empty list gives one
    // empty entry, which language_tag refuses.
    for (std::size_t start = 0; start <= list.size();) {
        const auto end = std::min(list.find(':', start), list.size());
        const auto tag = language_tag(std::string_view(list).substr(start, end - start));
        // Comparing finished tags makes "pt_PT:pt_PT.UTF-8" a single "pt-PT", kept at its first
        // place.
        if (tag && std::find(tags.begin(), tags.end(), *tag) == tags.end()) tags.push_back(*tag);
        start = end + 1;
    }
    if (tags.empty()) tags.push_back(*own);
    return tags;
}

}  // namespace tevra::support
