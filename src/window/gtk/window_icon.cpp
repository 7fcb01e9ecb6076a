// The embedded logo rendered at the icon sizes and set as the default window icon.
#include "window/gtk/window_icon.h"

#include <gtk/gtk.h>

#include <array>
#include <string>

#include "support/log.h"
#include "window/app_icon_svg.h"

namespace tevra::window {

namespace {

constexpr std::array<int, 6> kSizes{16, 24, 32, 48, 64, 128};

// The logo drawn at size × size pixels, or the loader's error text.
GdkPixbuf* render_logo(int size, std::string& error) {
    GError* failure = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", &failure);
    GdkPixbuf* pixbuf = nullptr;
    if (loader) {
        gdk_pixbuf_loader_set_size(loader, size, size);
        const auto* bytes = reinterpret_cast<const guchar*>(kAppIconSvg.data());
        if (gdk_pixbuf_loader_write(loader, bytes, kAppIconSvg.size(), &failure) &&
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
    for (int size : kSizes) {
        std::string error;
        GdkPixbuf* pixbuf = render_logo(size, error);
        if (!pixbuf) {
            // The same logo fails at every size: say it once.
            log::get(log::kLibTarget)->warn("ícone da janela não carregado ({} px): {}", size, error);
            break;
        }
        icons = g_list_append(icons, pixbuf);
    }
    if (icons) gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
}

}  // namespace tevra::window
