// The one main window: an undecorated GTK window of a minimum size, placed where it was
// last (when that is still on a screen), holding the web view with the embedded page.
// It asks the page before closing, tells the page its size, carries out the page's
// window operations, and saves its geometry in the window-state store when it goes.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/embedding.h"
#include "bridge/dispatcher.h"
#include "window/commands/window_commands.h"
#include "window/commands/window_operations.h"
#include "window/graphics/acceleration.h"
#include "window/gtk/page_channel.h"
#include "window/gtk/web_view.h"
#include "window/state/window_state.h"

namespace tevra::window {

struct MainWindowOptions {
    std::filesystem::path config_dir;       // holds the window-state file
    bridge::Executor* main_loop = nullptr;  // where deliveries are started
    app::SystemOpener* opener = nullptr;
    // The web view is made for WebDriver's automation session instead of at once.
    bool automation = false;
};

class MainWindow final : public app::MainWindowControl, public bridge::EventSink, public WindowOperations {
public:
    explicit MainWindow(MainWindowOptions options);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Requests are served from now on (after the host's startup step).
    void serve(bridge::Dispatcher* dispatcher);

    // Calls on_destroyed once the window is gone (the application then ends).
    void on_destroyed(std::function<void()> callback);

    // MainWindowControl
    void restore_and_focus() override;
    // EventSink
    void emit(const std::string& name, const Json& payload) override;

    // WindowOperations; destroy() is also how termination signals close the window.
    void minimize() override;
    void toggle_maximize() override;
    bool is_maximized() override;
    bool hardware_acceleration() override { return acceleration_.hardware; }
    bool is_fullscreen() override;
    void set_fullscreen(bool fullscreen) override;
    void set_theme(std::optional<WindowTheme> theme) override;
    void focus() override;
    void set_title(const std::string& title) override;
    void set_urgent(bool urgent) override;
    void start_dragging() override;
    void destroy() override;
    void choose_files(const DialogOptions& options, FilesChosen chosen) override;
    void read_text(Selection selection, TextRead read) override;
    void write_text(Selection selection, const std::string& text) override;

private:
    struct Callbacks;

    void view_attached(WebKitWebView* view);
    void remember_geometry();
    void window_gone();

    MainWindowOptions options_;
    Acceleration acceleration_;  // decided before the web view, which is made for it
    WebView web_;
    WindowCommands commands_;
    PageChannel channel_;
    GtkWidget* window_ = nullptr;
    WindowState geometry_;
    Json last_size_;  // the last size told to the page
    bool gone_ = false;
    std::function<void()> on_destroyed_;
};

}  // namespace tevra::window
