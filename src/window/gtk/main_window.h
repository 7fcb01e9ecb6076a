// The one main window: an undecorated GTK window holding the web view that shows the
// embedded page; the transport between the page and the host (requests in through a
// script message handler, batched deliveries out); the window operations, file dialogs,
// opener and log call the page may use; and the window-state store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/embedding.h"
#include "bridge/dispatcher.h"
#include "window/state/window_state.h"
#include "window/transport/delivery_queue.h"

namespace tevra::window {

inline constexpr const char* kMessageHandler = "tevra";

struct MainWindowOptions {
    std::filesystem::path config_dir;       // holds the window-state file
    bridge::Executor* main_loop = nullptr;  // where deliveries are started
    app::SystemOpener* opener = nullptr;
    // The web view is made for WebDriver's automation session instead of at once.
    bool automation = false;
};

class MainWindow final : public app::MainWindowControl, public bridge::EventSink {
public:
    explicit MainWindow(MainWindowOptions options);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Requests are served from now on (after the host's startup step).
    void serve(bridge::Dispatcher* dispatcher);

    // MainWindowControl
    void restore_and_focus() override;
    // EventSink
    void emit(const std::string& name, const Json& payload) override;

    // Calls on_destroyed once the window is gone (the application then ends).
    void on_destroyed(std::function<void()> callback);

    // Destroys the window without asking the page (termination signals).
    void destroy_now();

private:
    struct Callbacks;
    friend struct Callbacks;

    WebKitWebView* create_web_view();
    void attach_web_view(WebKitWebView* view);
    void handle_message(const std::string& text);
    void handle_local(std::uint64_t id, const std::string& cmd, const Json& args, std::uint64_t generation);
    void reply(std::uint64_t generation, std::uint64_t id, bridge::Outcome outcome);
    void flush();
    void open_dialog(std::uint64_t generation, std::uint64_t id, const Json& args);
    void start_dragging();
    void destroy_window();
    void remember_geometry();

    MainWindowOptions options_;
    GtkWidget* window_ = nullptr;
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    WebKitWebView* view_ = nullptr;
    bridge::Dispatcher* dispatcher_ = nullptr;
    std::shared_ptr<DeliveryQueue> queue_;
    std::shared_ptr<bool> alive_;  // shared with callbacks that may outlive the window
    bool page_ready_ = false;
    bool destroyed_ = false;
    WindowState geometry_;
    Json last_size_;  // the last size told to the page
    std::function<void()> on_destroyed_;
};

}  // namespace tevra::window
