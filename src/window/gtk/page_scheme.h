// The custom URI scheme that serves the embedded page from memory, with the page's
// content security policy.
#pragma once

#include <webkit2/webkit2.h>

#include "window/page/urls.h"

namespace tevra::window {

// The page may load only its own files; nothing reaches the network. Inline styles
// stay allowed because the terminal widget writes its own style elements.
inline constexpr const char* kPageContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; font-src 'self' data:; connect-src 'self'; "
    "frame-src 'none'; worker-src 'none'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

// Registers the scheme on context, as a secure scheme.
void register_page_scheme(WebKitWebContext* context);

}  // namespace tevra::window
