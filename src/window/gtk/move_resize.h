// Moving and resizing the undecorated window with the pointer, handed to the window
// manager: the page's title bar asks for a move while the button is held, and a thin
// band along the window's edges starts a resize.
#pragma once

#include <gtk/gtk.h>

namespace tevra::window {

// Starts the window manager's move with the primary button, if it is still held.
void begin_move_drag(GtkWindow* window);

// Gives window resize edges over surface, the widget that fills it (the web view): inside
// the band (resize_edges.h) the pointer shows the edge's cursor and a primary press
// starts the window manager's resize; the widget sees neither. Elsewhere, and while the
// window is maximized or fullscreen, surface has its events and its own cursor.
void add_resize_edges(GtkWindow* window, GtkWidget* surface);

}  // namespace tevra::window
