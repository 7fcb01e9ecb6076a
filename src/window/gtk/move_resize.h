// Moving the undecorated window with the pointer: the page's title bar asks for a drag
// while the button is held, and the window manager does the rest.
#pragma once

#include <gtk/gtk.h>

namespace tevra::window {

// Starts the window manager's move with the primary button, if it is still held.
void begin_move_drag(GtkWindow* window);

}  // namespace tevra::window
