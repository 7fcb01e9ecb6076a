// The page failure message: a modal GTK message dialog over the window.
#include "window/gtk/page_failure.h"

namespace tevra::window {

namespace {

void dismissed(GtkDialog* dialog, gint, gpointer window) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
    // The window's destroy handler ends the application and, with it, the shells.
    gtk_widget_destroy(GTK_WIDGET(window));
}

}  // namespace

void show_page_failure(GtkWindow* window, const std::string& log_path) {
    GtkWidget* dialog = gtk_message_dialog_new(window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s",
                                               "A página do Tevra Terminal parou de funcionar várias vezes seguidas "
                                               "e não será carregada de novo.");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                             "Os terminais abertos terminam quando esta janela for fechada. "
                                             "Os detalhes estão no registro: %s",
                                             log_path.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), kPageFailureTitle);
    g_signal_connect(dialog, "response", G_CALLBACK(&dismissed), window);
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace tevra::window
