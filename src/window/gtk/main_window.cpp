// The main window, its web view and the webview transport.
#include "window/gtk/main_window.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "bridge/message_text.h"
#include "support/log.h"
#include "window/gtk/opener.h"
#include "window/gtk/page_scheme.h"

namespace tevra::window {

namespace {

constexpr const char* kTitle = "Tevra Terminal";
constexpr int kMinWidth = 600;
constexpr int kMinHeight = 400;
constexpr GdkRGBA kBackground{0x14 / 255.0, 0x16 / 255.0, 0x1b / 255.0, 1.0};
constexpr const char* kBackgroundCss = "window, window.background { background-color: #14161b; }";

constexpr const char* kEventCloseRequested = "window:close-requested";
constexpr const char* kEventResized = "window:resized";

auto logger() { return log::get(log::kLibTarget); }

std::string missing_key(const std::string& cmd, const char* key) {
    return "command " + cmd + " missing required key " + key;
}

std::string invalid_arg(const std::string& cmd, const char* key, const std::string& reason) {
    return std::string("invalid args `") + key + "` for command `" + cmd + "`: " + reason;
}

spdlog::level::level_enum page_log_level(std::int64_t level) {
    switch (level) {
        case 1: return spdlog::level::trace;
        case 2: return spdlog::level::debug;
        case 3: return spdlog::level::info;
        case 4: return spdlog::level::warn;
        default: return spdlog::level::err;
    }
}

struct DialogRequest {
    MainWindow* window;
    std::weak_ptr<bool> alive;
    std::uint64_t generation;
    std::uint64_t id;
    bool multiple;
};

std::vector<ScreenArea> screen_areas(GtkWidget* widget) {
    std::vector<ScreenArea> areas;
    GdkDisplay* display = gtk_widget_get_display(widget);
    const int count = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i) {
        GdkRectangle r{};
        gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &r);
        areas.push_back({r.x, r.y, r.width, r.height});
    }
    return areas;
}

struct DeliveryDone {
    std::shared_ptr<DeliveryQueue> queue;
};

}  // namespace

// GTK and WebKit signal handlers, with access to the window's internals.
struct MainWindow::Callbacks {
    static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        // The page decides; a page that cannot answer (not loaded) does not hold the window.
        if (!self->page_ready_ || self->dispatcher_ == nullptr) return FALSE;
        self->emit(kEventCloseRequested, Json::object());
        return TRUE;
    }

    static void destroy(GtkWidget*, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        self->window_ = nullptr;
        self->view_ = nullptr;
        self->destroy_window();
    }

    static gboolean configure_event(GtkWidget*, GdkEventConfigure*, gpointer data) {
        static_cast<MainWindow*>(data)->remember_geometry();
        return FALSE;
    }

    static gboolean window_state_event(GtkWidget*, GdkEventWindowState* event, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        self->geometry_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        return FALSE;
    }

    static void size_allocate(GtkWidget* widget, GdkRectangle* alloc, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        const int scale = gtk_widget_get_scale_factor(widget);
        Json size;
        size["width"] = alloc->width * scale;
        size["height"] = alloc->height * scale;
        if (size == self->last_size_) return;
        self->last_size_ = size;
        if (self->page_ready_) self->emit(kEventResized, size);
    }

    static void script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        // The handler is reachable from any frame of the view; only the app's own page
        // may talk to the host (other frames cannot exist: the page's policy forbids
        // them, and navigation anywhere else is refused).
        const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
        if (!uri || !is_page_url(uri)) {
            logger()->warn("mensagem de uma página que não é a do aplicativo ignorada: {}", uri ? uri : "");
            return;
        }
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        char* json = jsc_value_to_json(value, 0);
        if (!json) return;
        std::string text(json);
        g_free(json);
        self->handle_message(text);
    }

    static gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        auto* nav_decision = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav_decision);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string_view target = uri ? uri : "";
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            (is_page_url(target) || (target == "about:blank" && webkit_web_view_is_controlled_by_automation(view)))) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        // Links to the outside world go to the system's handler, never into the app.
        if (webkit_navigation_action_is_user_gesture(action) && is_openable_url(target) && self->options_.opener) {
            if (auto st = self->options_.opener->open(std::string(target)); !st) {
                logger()->warn("falha ao abrir {}: {}", target, st.error().message());
            }
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    static gboolean context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
        return TRUE;  // the page draws its own menus
    }

    static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        // Started: the page is going, so its blocked senders are let go at once. Committed:
        // the old document is gone for good; whatever it called in between must not be
        // answered to the new page, whose call ids start again at 1.
        if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_COMMITTED) {
            self->page_ready_ = false;
            self->queue_->page_gone();
        }
    }

    static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
        logger()->error("falha ao carregar a página {}: {}", uri ? uri : "", error ? error->message : "");
        return FALSE;
    }

    static void web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
        logger()->error("o processo da página terminou ({}); recarregando",
                        reason == WEBKIT_WEB_PROCESS_CRASHED ? "falha" : "memória excedida");
        webkit_web_view_load_uri(view, kPageUrl);
    }

    static void view_close(WebKitWebView*, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        if (self->window_) gtk_widget_destroy(self->window_);
    }

    static void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, g_get_prgname());
        webkit_application_info_set_version(info, 1, 0, 0);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(&Callbacks::create_automation_view), data);
    }

    static WebKitWebView* create_automation_view(WebKitAutomationSession*, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        if (!self->view_ && self->window_) self->attach_web_view(self->create_web_view());
        return self->view_;
    }

    static void delivery_done(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<DeliveryDone> done(static_cast<DeliveryDone*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        if (error) {
            logger()->debug("entrega à página falhou: {}", error->message);
            g_error_free(error);
        }
        done->queue->delivered();
    }

    static void dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
        std::unique_ptr<DialogRequest> request(static_cast<DialogRequest*>(data));
        Json result = nullptr;
        if (response == GTK_RESPONSE_ACCEPT) {
            GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
            Json paths = Json::array();
            for (GSList* it = files; it; it = it->next) {
                paths.push_back(static_cast<const char*>(it->data));
                g_free(it->data);
            }
            g_slist_free(files);
            if (request->multiple) result = paths;
            else if (!paths.empty()) result = paths.front();
        }
        g_object_unref(dialog);
        if (auto alive = request->alive.lock()) {
            request->window->reply(request->generation, request->id, bridge::Outcome::success(std::move(result)));
        }
    }
};

MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)), alive_(std::make_shared<bool>(true)) {
    std::weak_ptr<bool> alive = alive_;
    bridge::Executor* loop = options_.main_loop;
    queue_ = std::make_shared<DeliveryQueue>([this, alive, loop] {
        loop->post([this, alive] {
            if (alive.lock()) flush();
        });
    });

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* win = GTK_WINDOW(window_);
    gtk_window_set_title(win, kTitle);
    gtk_window_set_decorated(win, FALSE);
    gtk_window_set_resizable(win, TRUE);
    GdkGeometry hints{};
    hints.min_width = kMinWidth;
    hints.min_height = kMinHeight;
    gtk_window_set_geometry_hints(win, nullptr, &hints, GDK_HINT_MIN_SIZE);

    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kBackgroundCss, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    const auto saved = load_window_state(options_.config_dir);
    geometry_ = saved.value_or(WindowState{});
    geometry_.width = std::max(geometry_.width, kMinWidth);
    geometry_.height = std::max(geometry_.height, kMinHeight);
    gtk_window_set_default_size(win, geometry_.width, geometry_.height);
    if (position_on_screen(geometry_, screen_areas(window_))) {
        gtk_window_move(win, *geometry_.x, *geometry_.y);
    } else {
        geometry_.x.reset();
        geometry_.y.reset();
        gtk_window_set_position(win, GTK_WIN_POS_CENTER);
    }
    if (geometry_.maximized) gtk_window_maximize(win);

    g_signal_connect(window_, "delete-event", G_CALLBACK(&Callbacks::delete_event), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(&Callbacks::destroy), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(&Callbacks::configure_event), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(&Callbacks::window_state_event), this);

    context_ = webkit_web_context_new_ephemeral();
    register_page_scheme(context_);
    webkit_web_context_set_sandbox_enabled(context_, TRUE);
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    if (options_.automation) {
        webkit_web_context_set_automation_allowed(context_, TRUE);
        g_signal_connect(context_, "automation-started", G_CALLBACK(&Callbacks::automation_started), this);
    }

    content_ = webkit_user_content_manager_new();
    g_signal_connect(content_, (std::string("script-message-received::") + kMessageHandler).c_str(),
                     G_CALLBACK(&Callbacks::script_message), this);
    webkit_user_content_manager_register_script_message_handler(content_, kMessageHandler);

    if (!options_.automation) attach_web_view(create_web_view());

    gtk_widget_show_all(window_);
    gtk_window_present(win);
}

MainWindow::~MainWindow() {
    *alive_ = false;
    alive_.reset();
    queue_->close();
    if (window_) {
        g_signal_handlers_disconnect_by_data(window_, this);
        if (view_) g_signal_handlers_disconnect_by_data(view_, this);
        gtk_widget_destroy(window_);
        window_ = nullptr;
    }
    if (content_) {
        g_signal_handlers_disconnect_by_data(content_, this);
        g_object_unref(content_);
    }
    if (context_) {
        g_signal_handlers_disconnect_by_data(context_, this);
        g_object_unref(context_);
    }
}

WebKitWebView* MainWindow::create_web_view() {
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                              content_, "is-controlled-by-automation", options_.automation ? TRUE : FALSE,
                                              nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    g_object_set(settings, "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
                 "javascript-can-access-clipboard", TRUE, "enable-back-forward-navigation-gestures", FALSE,
                 "enable-page-cache", FALSE, nullptr);
    webkit_web_view_set_background_color(view, &kBackground);
    return view;
}

void MainWindow::attach_web_view(WebKitWebView* view) {
    view_ = view;
    g_signal_connect(view, "decide-policy", G_CALLBACK(&Callbacks::decide_policy), this);
    g_signal_connect(view, "create", G_CALLBACK(&Callbacks::create), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(&Callbacks::context_menu), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(&Callbacks::load_changed), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(&Callbacks::load_failed), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&Callbacks::web_process_terminated), this);
    g_signal_connect(view, "close", G_CALLBACK(&Callbacks::view_close), this);
    g_signal_connect(view, "size-allocate", G_CALLBACK(&Callbacks::size_allocate), this);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    gtk_widget_grab_focus(GTK_WIDGET(view));
    webkit_web_view_load_uri(view, kPageUrl);
}

void MainWindow::serve(bridge::Dispatcher* dispatcher) { dispatcher_ = dispatcher; }

void MainWindow::on_destroyed(std::function<void()> callback) { on_destroyed_ = std::move(callback); }

void MainWindow::destroy_now() {
    if (window_) gtk_widget_destroy(window_);
}

void MainWindow::restore_and_focus() {
    if (!window_) return;
    gtk_window_deiconify(GTK_WINDOW(window_));
    gtk_window_present(GTK_WINDOW(window_));
}

void MainWindow::emit(const std::string& name, const Json& payload) { queue_->push_event(name, payload); }

void MainWindow::reply(std::uint64_t generation, std::uint64_t id, bridge::Outcome outcome) {
    if (id != 0) queue_->push_reply(generation, id, outcome);
}

void MainWindow::flush() {
    if (!view_) return;
    while (auto batch = queue_->take_batch()) {
        std::string script = "window.__tevra.deliver(";
        script += *batch;
        script += ");";
        webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, &Callbacks::delivery_done,
                                            new DeliveryDone{queue_});
    }
}

void MainWindow::handle_message(const std::string& text) {
    const Json message = bridge::parse_message(text);
    auto id_it = message.is_object() ? message.find("id") : message.end();
    auto cmd_it = message.is_object() ? message.find("cmd") : message.end();
    if (!message.is_object() || id_it == message.end() || !id_it->is_number_unsigned() || cmd_it == message.end() ||
        !cmd_it->is_string()) {
        logger()->warn("mensagem da página malformada ignorada");
        return;
    }
    const auto id = id_it->get<std::uint64_t>();
    const auto cmd = cmd_it->get<std::string>();
    Json args = Json::object();
    if (auto it = message.find("args"); it != message.end() && !it->is_null()) args = *it;
    const auto generation = queue_->generation();

    const std::string_view name = cmd;
    if (name == "log" || name.starts_with("window:") || name.starts_with("dialog:") ||
        name.starts_with("opener:") || name.starts_with("transport:")) {
        handle_local(id, cmd, args, generation);
        return;
    }
    if (!dispatcher_) {
        reply(generation, id, bridge::Outcome::failure("Command " + cmd + " not allowed by ACL"));
        return;
    }
    std::shared_ptr<DeliveryQueue> queue = queue_;
    dispatcher_->dispatch(
        cmd, std::move(args), [queue](const Json& on_event) { return queue->open_channel(on_event); },
        [queue, generation, id](bridge::Outcome outcome) {
            if (id != 0) queue->push_reply(generation, id, outcome);
        });
}

void MainWindow::handle_local(std::uint64_t id, const std::string& cmd, const Json& args, std::uint64_t generation) {
    auto ok = [&](Json value = nullptr) { reply(generation, id, bridge::Outcome::success(std::move(value))); };
    auto fail = [&](const std::string& text) { reply(generation, id, bridge::Outcome::failure(text)); };
    auto get_bool = [&](const char* key, bool& out) {
        auto it = args.is_object() ? args.find(key) : args.end();
        if (it == args.end()) return fail(missing_key(cmd, key)), false;
        if (!it->is_boolean()) return fail(invalid_arg(cmd, key, "expected a boolean")), false;
        out = it->get<bool>();
        return true;
    };
    GtkWindow* win = window_ ? GTK_WINDOW(window_) : nullptr;

    if (cmd == "transport:ready") {
        page_ready_ = true;
        queue_->page_ready();
        return;
    }
    if (cmd == "transport:ack") {
        if (!args.is_array()) return;
        for (const auto& entry : args) {
            if (entry.is_array() && entry.size() == 2 && entry[0].is_number_integer() &&
                entry[1].is_number_unsigned()) {
                queue_->ack(entry[0].get<std::int64_t>(), entry[1].get<std::uint64_t>());
            }
        }
        return;
    }
    if (cmd == "log") {
        auto level = args.is_object() ? args.find("level") : args.end();
        auto message = args.is_object() ? args.find("message") : args.end();
        if (level == args.end()) return fail(missing_key(cmd, "level"));
        if (!level->is_number_integer() || level->get<std::int64_t>() < 1 || level->get<std::int64_t>() > 5) {
            return fail(invalid_arg(cmd, "level", "expected an integer from 1 to 5"));
        }
        if (message == args.end()) return fail(missing_key(cmd, "message"));
        if (!message->is_string()) return fail(invalid_arg(cmd, "message", "expected a string"));
        logger()->log(page_log_level(level->get<std::int64_t>()), "{}", message->get<std::string>());
        return ok();
    }
    if (cmd == "opener:open_url") {
        auto url = args.is_object() ? args.find("url") : args.end();
        if (url == args.end()) return fail(missing_key(cmd, "url"));
        if (!url->is_string()) return fail(invalid_arg(cmd, "url", "expected a string"));
        const auto target = url->get<std::string>();
        if (!is_openable_url(target)) return fail(invalid_arg(cmd, "url", "only http, https and mailto addresses"));
        if (!options_.opener) return fail(HostError::config("no system opener").message());
        auto st = options_.opener->open(target);
        return st ? ok() : fail(st.error().message());
    }
    if (cmd == "dialog:open") return open_dialog(generation, id, args);

    if (!win) return fail("Command " + cmd + " not found");
    if (cmd == "window:minimize") {
        gtk_window_iconify(win);
        return ok();
    }
    if (cmd == "window:toggle_maximize") {
        if (gtk_window_is_maximized(win)) gtk_window_unmaximize(win);
        else gtk_window_maximize(win);
        return ok();
    }
    if (cmd == "window:is_maximized") return ok(gtk_window_is_maximized(win) ? true : false);
    if (cmd == "window:is_fullscreen") {
        GdkWindow* gdk = gtk_widget_get_window(window_);
        const bool full = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        return ok(full);
    }
    if (cmd == "window:set_fullscreen") {
        bool full = false;
        if (!get_bool("fullscreen", full)) return;
        if (full) gtk_window_fullscreen(win);
        else gtk_window_unfullscreen(win);
        return ok();
    }
    if (cmd == "window:set_theme") {
        auto theme = args.is_object() ? args.find("theme") : args.end();
        if (theme == args.end()) return fail(missing_key(cmd, "theme"));
        if (!theme->is_null() && !(theme->is_string() && (*theme == "dark" || *theme == "light"))) {
            return fail(invalid_arg(cmd, "theme", "expected \"dark\", \"light\" or null"));
        }
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     theme->is_string() && *theme == "dark" ? TRUE : FALSE, nullptr);
        return ok();
    }
    if (cmd == "window:set_focus") {
        gtk_window_present(win);
        return ok();
    }
    if (cmd == "window:start_dragging") {
        start_dragging();
        return ok();
    }
    if (cmd == "window:destroy") {
        ok();
        gtk_widget_destroy(window_);  // the destroy handler ends the application
        return;
    }
    fail("Command " + cmd + " not found");
}

void MainWindow::open_dialog(std::uint64_t generation, std::uint64_t id, const Json& args) {
    const std::string cmd = "dialog:open";
    const Json opts = args.is_object() ? args : Json::object();
    auto flag = [&](const char* key) {
        auto it = opts.find(key);
        return it != opts.end() && it->is_boolean() && it->get<bool>();
    };
    const bool directory = flag("directory");
    const bool multiple = flag("multiple");
    std::string title;
    if (auto it = opts.find("title"); it != opts.end() && it->is_string()) title = it->get<std::string>();

    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title.empty() ? nullptr : title.c_str(), window_ ? GTK_WINDOW(window_) : nullptr,
        directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (auto it = opts.find("defaultPath"); it != opts.end() && it->is_string()) {
        const auto path = it->get<std::string>();
        if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, path.c_str());
        else if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) gtk_file_chooser_set_filename(chooser, path.c_str());
    }
    if (auto it = opts.find("filters"); !directory && it != opts.end() && it->is_array()) {
        for (const auto& f : *it) {
            if (!f.is_object()) continue;
            GtkFileFilter* filter = gtk_file_filter_new();
            if (auto n = f.find("name"); n != f.end() && n->is_string()) {
                gtk_file_filter_set_name(filter, n->get<std::string>().c_str());
            }
            if (auto exts = f.find("extensions"); exts != f.end() && exts->is_array()) {
                for (const auto& e : *exts) {
                    if (e.is_string()) gtk_file_filter_add_pattern(filter, ("*." + e.get<std::string>()).c_str());
                }
            }
            gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
        }
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    auto* request = new DialogRequest{this, alive_, generation, id, multiple};
    g_signal_connect(dialog, "response", G_CALLBACK(&Callbacks::dialog_response), request);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void MainWindow::start_dragging() {
    if (!window_) return;
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(window_));
    GdkModifierType mask{};
    gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
    // The press may already be over (a quick click): then there is nothing to drag.
    if ((mask & GDK_BUTTON1_MASK) == 0) return;
    gint x = 0;
    gint y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, x, y, GDK_CURRENT_TIME);
}

void MainWindow::remember_geometry() {
    if (!window_) return;
    GdkWindow* gdk = gtk_widget_get_window(window_);
    const auto state = gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
    // Keep the normal geometry, so that a maximized window comes back to it later.
    if (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_ICONIFIED)) return;
    int w = 0;
    int h = 0;
    int x = 0;
    int y = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    geometry_.width = w;
    geometry_.height = h;
    geometry_.x = x;
    geometry_.y = y;
}

void MainWindow::destroy_window() {
    if (destroyed_) return;
    destroyed_ = true;
    queue_->close();
    if (auto st = save_window_state(options_.config_dir, geometry_); !st) {
        logger()->warn("falha ao salvar o estado da janela: {}", st.error().message());
    }
    if (on_destroyed_) on_destroyed_();
}

}  // namespace tevra::window
