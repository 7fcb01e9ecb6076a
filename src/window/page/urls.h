// The addresses the app's page lives at, and the addresses the page may hand to the
// system: the web view's navigation policy and the opener command both ask here.
#pragma once

#include <string_view>

namespace tevra::window {

inline constexpr const char* kPageScheme = "tevra";
inline constexpr const char* kPageOrigin = "tevra://app";
inline constexpr const char* kPageUrl = "tevra://app/index.html";
// The page loaded again after its process died: the fragment tells it to take back the
// sessions still running instead of opening a first tab.
inline constexpr const char* kReattachPageUrl = "tevra://app/index.html#reattach";

// True when url is an address of the app's own page (scheme and host, any path).
bool is_page_url(std::string_view url);

// True for the addresses the page may hand to the system: http, https and mailto.
bool is_openable_url(std::string_view url);

}  // namespace tevra::window
