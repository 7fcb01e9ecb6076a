// The embedded renderings of the logo, decoded and set as the default window icon.
#include "window/gtk/window_icon.h"

#include <gtk/gtk.h>

#include <string>

#include "support/log.h"
#include "window/app_icon_png.h"

namespace tevra::window {

namespace {

// The image a PNG holds, or the loader's error text. The PNG loader is built into
// gdk-pixbuf; the SVG one would bring its rendering library into the process.
GdkPixbuf* decode_png(const AppIconPng& icon, std::string& error) {
    GError* failure = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", &failure);
    GdkPixbuf* pixbuf = nullptr;
    if (loader) {
        if (gdk_pixbuf_loader_write(loader, icon.png.data(), icon.png.size(), &failure) &&
            gdk_pixbuf_loader_close(loader, &failure)) {
            pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
            if (pixbuf) g_object_ref(pixbuf);
        } else {
            // Closing after a failed write only ends the loader; its error is not the first one.
            gdk_pixbuf_loader_close(loader, nullptr);
        }
        g_object_unref(loader);
    }
    if (!pixbuf) error = failure ? failure->message : "o carregador de imagens não deu imagem";
    g_clear_error(&failure);
    return pixbuf;
}

}  // namespace

void set_default_window_icon() {
    GList* icons = nullptr;
    for (const AppIconPng& icon : kAppIconPngs) {
        std::string error;
        GdkPixbuf* pixbuf = decode_png(icon, error);
        if (!pixbuf) {
            // A loader that fails fails at every size: say it once.
            log::get(log::kLibTarget)->warn("ícone da janela não carregado ({} px): {}", icon.size, error);
            break;
        }
        icons = g_list_append(icons, pixbuf);
    }
    if (icons) gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
}

}  // namespace tevra::window
