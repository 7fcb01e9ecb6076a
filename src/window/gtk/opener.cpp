// Opening addresses and folders with the desktop's default handler.
#include "window/gtk/opener.h"

#include <gio/gio.h>

namespace tevra::window {

// Turns an absolute path into a file URI, leaves any other text as it is, and asks GIO to launch
// the default handler; each failure comes back as a config error.
Status GioOpener::open(const std::string& path_or_uri) {
    std::string uri = path_or_uri;
    // A leading slash is the whole test for a path: "/tmp/a b" becomes a file URI with the space
    // as %20.
    if (!path_or_uri.empty() && path_or_uri.front() == '/') {
        GError* error = nullptr;
        gchar* converted = g_filename_to_uri(path_or_uri.c_str(), nullptr, &error);
        if (!converted) {
            std::string text = error ? error->message : "invalid path";
            g_clear_error(&error);
            return HostError::config(text);
        }
        uri = converted;
        g_free(converted);
    }
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        std::string text = error ? error->message : "failed to open " + uri;
        g_clear_error(&error);
        return HostError::config(text);
    }
    return ok_status();
}

}  // namespace tevra::window
