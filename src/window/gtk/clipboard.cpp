// GtkClipboard over the X selections: reads are asynchronous, writes take ownership.
#include "window/gtk/clipboard.h"

#include <memory>
#include <utility>

namespace tevra::window {

namespace {

GtkClipboard* clipboard_for(GtkWidget* widget, Selection selection) {
    GdkDisplay* display = widget ? gtk_widget_get_display(widget) : gdk_display_get_default();
    return gtk_clipboard_get_for_display(display,
                                         selection == Selection::Primary ? GDK_SELECTION_PRIMARY : GDK_SELECTION_CLIPBOARD);
}

// GTK calls this exactly once per request, with null when no owner offers text.
void on_text(GtkClipboard*, const gchar* text, gpointer data) {
    std::unique_ptr<TextRead> read(static_cast<TextRead*>(data));
    (*read)(text ? std::string(text) : std::string());
}

}  // namespace

void request_selection_text(GtkWidget* widget, Selection selection, TextRead read) {
    gtk_clipboard_request_text(clipboard_for(widget, selection), &on_text, new TextRead(std::move(read)));
}

void set_selection_text(GtkWidget* widget, Selection selection, const std::string& text) {
    gtk_clipboard_set_text(clipboard_for(widget, selection), text.c_str(), static_cast<gint>(text.size()));
}

}  // namespace tevra::window
