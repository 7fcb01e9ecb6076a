// Pointer-driven moves and resizes of the window, handed to the window manager.
#include "window/gtk/move_resize.h"

#include <optional>
#include <string_view>

#include "window/gtk/resize_edges.h"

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

namespace {

constexpr const char* kEdgesKey = "tevra-resize-edges";

// The resize band over one surface. The surface's own cursor (the page's) is kept while
// the band's shows, and put back when the pointer leaves the band.
struct ResizeEdges {
    GtkWindow* window = nullptr;
    GdkCursor* shown = nullptr;        // the band's cursor while it shows
    const char* shown_name = "";
    GdkCursor* page_cursor = nullptr;  // the surface's cursor from before

    ~ResizeEdges() {
        g_clear_object(&shown);
        g_clear_object(&page_cursor);
    }

    std::optional<ResizeEdge> edge_at(GtkWidget* surface, double x, double y) const {
        GtkWidget* top = GTK_WIDGET(window);
        GdkWindow* top_window = gtk_widget_get_window(top);
        if (!top_window) return std::nullopt;
        if (gdk_window_get_state(top_window) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) {
            return std::nullopt;
        }
        int wx = 0;
        int wy = 0;
        if (!gtk_widget_translate_coordinates(surface, top, static_cast<int>(x), static_cast<int>(y), &wx, &wy)) {
            return std::nullopt;
        }
        return resize_edge_at(wx, wy, gtk_widget_get_allocated_width(top), gtk_widget_get_allocated_height(top));
    }

    void show(GdkWindow* surface_window, const ResizeEdge& edge) {
        GdkCursor* current = gdk_window_get_cursor(surface_window);
        // Not ours showing: the page's cursor, also one the page set while the band's showed.
        if (!shown || current != shown) g_set_object(&page_cursor, current);
        else if (std::string_view(shown_name) == edge.cursor) return;
        g_clear_object(&shown);
        shown = gdk_cursor_new_from_name(gdk_window_get_display(surface_window), edge.cursor);
        shown_name = edge.cursor;
        gdk_window_set_cursor(surface_window, shown);
    }

    void hide(GdkWindow* surface_window) {
        if (!shown) return;
        if (gdk_window_get_cursor(surface_window) == shown) gdk_window_set_cursor(surface_window, page_cursor);
        g_clear_object(&shown);
        g_clear_object(&page_cursor);
    }
};

// Connected before the surface's class handlers, so a handled event never reaches the page.
gboolean on_motion(GtkWidget* surface, GdkEventMotion* event, gpointer data) {
    auto* self = static_cast<ResizeEdges*>(data);
    if (const auto edge = self->edge_at(surface, event->x, event->y)) {
        self->show(event->window, *edge);
        return TRUE;
    }
    self->hide(event->window);
    return FALSE;
}

gboolean on_press(GtkWidget* surface, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<ResizeEdges*>(data);
    if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
    const auto edge = self->edge_at(surface, event->x, event->y);
    if (!edge) return FALSE;
    // A double press on the band is the band's too, not a word selection in the page.
    if (event->type == GDK_BUTTON_PRESS) {
        gtk_window_begin_resize_drag(self->window, edge->edge, static_cast<gint>(event->button),
                                     static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
    }
    return TRUE;
}

}  // namespace

void add_resize_edges(GtkWindow* window, GtkWidget* surface) {
    auto* edges = new ResizeEdges{window};
    g_object_set_data_full(G_OBJECT(surface), kEdgesKey, edges, [](gpointer p) { delete static_cast<ResizeEdges*>(p); });
    gtk_widget_add_events(surface, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
    g_signal_connect(surface, "motion-notify-event", G_CALLBACK(&on_motion), edges);
    g_signal_connect(surface, "button-press-event", G_CALLBACK(&on_press), edges);
}

}  // namespace tevra::window
