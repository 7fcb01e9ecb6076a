#include "window/gtk/gl_probe.h"

#include <epoxy/gl.h>

namespace tevra::window {

GlProbe probe_gl() {
    // A window of its own, realized but never shown: a GL context made on the main
    // window would switch GDK to drawing that window with GL.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    GdkWindow* surface = gtk_widget_get_window(window);
    GError* error = nullptr;
    GdkGLContext* context = surface ? gdk_window_create_gl_context(surface, &error) : nullptr;
    if (context && !gdk_gl_context_realize(context, &error)) g_clear_object(&context);
    if (!context) {
        GlProbe probe{std::nullopt, error ? error->message : "janela sem superfície"};
        g_clear_error(&error);
        gtk_widget_destroy(window);
        return probe;
    }
    gdk_gl_context_make_current(context);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GlProbe probe{name ? std::optional<std::string>(name) : std::nullopt, "renderizador sem nome"};
    gdk_gl_context_clear_current();
    g_object_unref(context);
    gtk_widget_destroy(window);
    return probe;
}

}  // namespace tevra::window
