// Address rules of the page: its own origin, and what may leave it.
#include "window/page/urls.h"

#include <cctype>
#include <string>

namespace tevra::window {

// Both checks work on the address as text, without parsing it: one compares the page's origin as
// an exact prefix, the other lowercases the scheme and accepts only a short list.
bool is_page_url(std::string_view url) {
    const std::string_view origin = kPageOrigin;
    if (url.substr(0, origin.size()) != origin) return false;
    const auto rest = url.substr(origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool is_openable_url(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto rest = url.substr(colon + 1);
    if (scheme == "mailto") return !rest.empty();
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
    return false;
}

}  // namespace tevra::window
