// The native file chooser behind the "dialog:open" command.
#pragma once

#include <gtk/gtk.h>

#include "window/commands/window_operations.h"

namespace tevra::window {

// Shows a modal chooser over parent (may be null) and returns at once; chosen is called
// once, on the main loop, with the chosen paths or none when cancelled.
void show_file_dialog(GtkWindow* parent, const DialogOptions& options, FilesChosen chosen);

}  // namespace tevra::window
