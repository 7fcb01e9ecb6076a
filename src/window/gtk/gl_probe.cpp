#include "window/gtk/gl_probe.h"

#include <epoxy/gl.h>

namespace tevra::window {

GlProbe probe_gl(GtkWidget* window) {
    GdkWindow* surface = gtk_widget_get_window(window);
    if (!surface) return {std::nullopt, "janela sem superfície"};
    GError* error = nullptr;
    GdkGLContext* context = gdk_window_create_gl_context(surface, &error);
    if (context && !gdk_gl_context_realize(context, &error)) g_clear_object(&context);
    if (!context) {
        GlProbe probe{std::nullopt, error ? error->message : "?"};
        g_clear_error(&error);
        return probe;
    }
    gdk_gl_context_make_current(context);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GlProbe probe{name ? std::optional<std::string>(name) : std::nullopt, "renderizador sem nome"};
    gdk_gl_context_clear_current();
    g_object_unref(context);
    return probe;
}

}  // namespace tevra::window
