#include "window/gtk/caret_blink.h"

#include <gtk/gtk.h>

#include "support/log.h"

namespace tevra::window {

void keep_page_caret_steady() {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) {
        log::get(log::kLibTarget)->warn("configurações do GTK indisponíveis: o cursor de texto da página piscará");
        return;
    }
    // Set by the program, so it outranks the desktop's own value for this process only.
    g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", G_MAXINT, nullptr);
}

}  // namespace tevra::window
