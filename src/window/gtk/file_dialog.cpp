// A GtkFileChooserNative set up from the dialog's options; its answer goes to the
// caller's callback.
#include "window/gtk/file_dialog.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace tevra::window {

namespace {

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Takes back the callback that show_file_dialog allocated and frees it on return, so this
    // handler may run only once per dialog.
    std::unique_ptr<FilesChosen> chosen(static_cast<FilesChosen*>(data));
    std::optional<std::vector<std::string>> paths;
    // Any other response, such as cancelling, leaves paths without a value, which is how the
    // caller tells it from a choice.
    if (response == GTK_RESPONSE_ACCEPT) {
        paths.emplace();
        GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        // The list and its strings belong to the caller here: each name is copied before it is
        // freed, then the list itself goes.
        for (GSList* it = files; it; it = it->next) {
            paths->push_back(static_cast<const char*>(it->data));
            g_free(it->data);
        }
        g_slist_free(files);
    }
    // Drops the reference held since gtk_file_chooser_native_new; the paths are already copied, so
    // nothing below needs the dialog.
    g_object_unref(dialog);
    (*chosen)(std::move(paths));
}

// A file the user may run (the chooser lists folders whatever the filter says).
gboolean is_program(const GtkFileFilterInfo* info, gpointer) {
    // GTK has no filename to give for an entry without a local path; such an entry is not a
    // program.
    return info->filename != nullptr && platform::files::is_executable(info->filename);
}

}  // namespace

void show_file_dialog(GtkWindow* parent, const DialogOptions& options, FilesChosen chosen) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        options.title.empty() ? nullptr : options.title.c_str(), parent,
        options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (options.default_path) {
        const char* path = options.default_path->c_str();
        // A folder is opened and an existing file is preselected; a path that does not exist is
        // ignored and the chooser starts where it likes.
        if (g_file_test(path, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, path);
        else if (g_file_test(path, G_FILE_TEST_EXISTS)) gtk_file_chooser_set_filename(chooser, path);
    }
    for (const auto& f : options.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        if (f.name) gtk_file_filter_set_name(filter, f.name->c_str());
        // The extension "png" becomes the pattern "*.png". Rules within one filter are
        // alternatives, so a file passes if one pattern or the executable test accepts it.
        for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
        if (f.executables) gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_FILENAME, &is_program, nullptr, nullptr);
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(&on_response), new FilesChosen(std::move(chosen)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace tevra::window
