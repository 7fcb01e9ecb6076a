// The custom URI scheme that serves the embedded page from memory, and the addresses
// that belong to the app's own page.
#pragma once

#include <string_view>

#include <webkit2/webkit2.h>

namespace tevra::window {

inline constexpr const char* kPageScheme = "tevra";
inline constexpr const char* kPageOrigin = "tevra://app";
inline constexpr const char* kPageUrl = "tevra://app/index.html";

// The page may load only its own files; nothing reaches the network. Inline styles
// stay allowed because the terminal widget writes its own style elements.
inline constexpr const char* kPageContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; font-src 'self' data:; connect-src 'self'; "
    "frame-src 'none'; worker-src 'none'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

// True when url is an address of the app's own page (scheme and host, any path).
bool is_page_url(std::string_view url);

// Registers the scheme on context, as a secure scheme.
void register_page_scheme(WebKitWebContext* context);

}  // namespace tevra::window
