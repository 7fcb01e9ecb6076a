// The plain native message shown instead of the page once its process has died too
// often to load it again: what happened, that the shells end with the window, and where
// the log is. Dismissing it closes the window.
#pragma once

#include <string>

#include <gtk/gtk.h>

namespace tevra::window {

// The message's title: the window manager shows it, and tests find the message by it.
inline constexpr const char* kPageFailureTitle = "Tevra Terminal: a página parou de funcionar";

void show_page_failure(GtkWindow* window, const std::string& log_path);

}  // namespace tevra::window
