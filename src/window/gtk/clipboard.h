// The desktop's clipboard and primary selection behind the "clipboard:…" commands.
#pragma once

#include <string>

#include <gtk/gtk.h>

#include "window/commands/window_operations.h"

namespace tevra::window {

// Asks the owner of the selection on widget's display (the default display when widget
// is null) for its text and returns at once: the main loop keeps running while the
// owner answers. read is called once, on the main loop.
void request_selection_text(GtkWidget* widget, Selection selection, TextRead read);

// Makes this program the selection's owner, offering text.
void set_selection_text(GtkWidget* widget, Selection selection, const std::string& text);

}  // namespace tevra::window
