#include "window/gtk/context_without_gl.h"

#include <optional>
#include <string>

#include <glib.h>

namespace tevra::window {

namespace {

// libglvnd's list of EGL vendors, read once, at the process's first EGL call.
constexpr const char* kVendorList = "__EGL_VENDOR_LIBRARY_FILENAMES";
// No vendor file is found there, so no EGL display can be had and nothing is loaded.
constexpr const char* kNoVendor = "/dev/null/no-egl-vendor.json";

}  // namespace

WebKitWebContext* new_context_without_gl() {
    const char* before = g_getenv(kVendorList);
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    g_setenv(kVendorList, kNoVendor, TRUE);
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    if (saved) {
        g_setenv(kVendorList, saved->c_str(), TRUE);
    } else {
        g_unsetenv(kVendorList);
    }
    return context;
}

}  // namespace tevra::window
