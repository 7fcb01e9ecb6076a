// Pointer-driven moves of the window, handed to the window manager.
#include "window/gtk/move_resize.h"

namespace tevra::window {

void begin_move_drag(GtkWindow* window) {
    GtkWidget* widget = GTK_WIDGET(window);
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(widget));
    GdkModifierType mask{};
    gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
    // The press may already be over (a quick click): then there is nothing to drag.
    if ((mask & GDK_BUTTON1_MASK) == 0) return;
    gint x = 0;
    gint y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
}

}  // namespace tevra::window
