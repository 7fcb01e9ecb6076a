// The main window: creation and placement, close requests, size events, the window
// operations the page may ask for, and the geometry kept across launches.
#include "window/gtk/main_window.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "support/log.h"
#include "window/gtk/clipboard.h"
#include "window/gtk/file_dialog.h"
#include "window/gtk/gl_probe.h"
#include "window/graphics/acceleration.h"
#include "window/graphics/gpu_devices.h"
#include "window/gtk/move_resize.h"

namespace tevra::window {

namespace {

// Stands between GTK, whose signals arrive through Callbacks, and the page, reached through
// channel_. A close request becomes an event for the page, which may then call destroy(); GTK's
// destroy signal runs window_gone, where the geometry is saved and the owner is told. geometry_ is
// filled while the window lives, because a window being destroyed can no longer be measured.
// window_ is null from then on, and the operations that use it test it first or pass the null on.
constexpr const char* kTitle = "Tevra Terminal";
constexpr int kMinWidth = 600;
constexpr int kMinHeight = 400;
constexpr const char* kBackgroundCss = "window, window.background { background-color: #14161b; }";

constexpr const char* kEventCloseRequested = "window:close-requested";
constexpr const char* kEventResized = "window:resized";

// Work areas leave out panels and docks, so a position tested against them is one the user can
// reach. Without a display the list is empty.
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

// Asks for an OpenGL context only where a GPU could answer it; logged either way.
Acceleration decide_acceleration() {
    // With no GPU device the probe is skipped altogether: no hidden window and no GL context are
    // made, and the text given here stands as the reason for the choice.
    const auto probe = has_gpu_device("/dev") ? probe_gl() : GlProbe{std::nullopt, "nenhuma GPU em /dev"};
    auto acceleration = choose_acceleration(probe.renderer, probe.failure);
    log::get(log::kLibTarget)->info("{}", acceleration.reason);
    return acceleration;
}

}  // namespace

// GTK signal handlers, with access to the window's internals.
struct MainWindow::Callbacks {
    // Returning TRUE keeps GTK from destroying the window, which then stays open until something
    // calls destroy(). Returning FALSE lets GTK go on to its default, which destroys it and so
    // leads to window_gone.
    static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        // The page decides; a page that cannot answer (not loaded) does not hold the window.
        if (!self->channel_.answering()) return FALSE;
        self->emit(kEventCloseRequested, Json::object());
        return TRUE;
    }

    // The user has come to the window: what asked for their attention has it.
    static gboolean focus_in_event(GtkWidget* widget, GdkEventFocus*, gpointer) {
        gtk_window_set_urgency_hint(GTK_WINDOW(widget), FALSE);
        return FALSE;
    }

    static void destroy(GtkWidget*, gpointer data) { static_cast<MainWindow*>(data)->window_gone(); }

    // Fires on moves as well as on resizes, so geometry_ follows both. FALSE lets GTK's own
    // handling of the event go on, which it needs to lay out the window.
    static gboolean configure_event(GtkWidget*, GdkEventConfigure*, gpointer data) {
        static_cast<MainWindow*>(data)->remember_geometry();
        return FALSE;
    }

    static gboolean window_state_event(GtkWidget*, GdkEventWindowState* event, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        // Kept apart from the size and position, which remember_geometry does not touch while the
        // window is maximized. Together they let the next launch open maximized and still have a
        // normal size to return to.
        self->geometry_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        return FALSE;
    }

    static void size_allocate(GtkWidget* widget, GdkRectangle* alloc, gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        const int scale = gtk_widget_get_scale_factor(widget);
        Json size;
        // GTK allocates in logical pixels; the page is told device pixels. At scale 2, an
        // allocation of 800 by 600 is reported as 1600 by 1200.
        size["width"] = alloc->width * scale;
        size["height"] = alloc->height * scale;
        // GTK may allocate again without a change of size; only a new size goes further. A change
        // of scale alone also counts as new, since the scale is already multiplied in.
        if (size == self->last_size_) return;
        self->last_size_ = size;
        if (self->channel_.page_ready()) self->emit(kEventResized, size);
    }

    // The page's script closed its window.
    static void view_close(WebKitWebView*, gpointer data) { static_cast<MainWindow*>(data)->destroy(); }
};

// The members are built in the order the header declares them, and each reads options_, since
// options has been moved from by then. main_loop must not be null: it is dereferenced here. The
// lambda given to web_ leads to view_attached, which uses window_ and channel_, so it must not run
// while web_ itself is being constructed.
MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)),
      acceleration_(decide_acceleration()),
      web_({options_.opener, options_.automation, acceleration_.hardware},
           [this](WebKitWebView* view) { view_attached(view); }),
      commands_(*this, options_.opener),
      channel_(*options_.main_loop, commands_) {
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
    // The length -1 means the text ends at its null byte. The provider is added to this window's
    // style context alone, which holds its own reference, so ours is dropped right after.
    gtk_css_provider_load_from_data(css, kBackgroundCss, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    const auto saved = load_window_state(options_.config_dir);
    geometry_ = saved.value_or(WindowState{});
    // A saved size below the minimum is raised, each side by itself: 300 by 900 becomes 600 by
    // 900. Without a saved state the defaults go through the same step.
    geometry_.width = std::max(geometry_.width, kMinWidth);
    geometry_.height = std::max(geometry_.height, kMinHeight);
    gtk_window_set_default_size(win, geometry_.width, geometry_.height);
    // A true result must mean that both x and y are set, since they are dereferenced without
    // another check.
    if (position_on_screen(geometry_, screen_areas(window_))) {
        gtk_window_move(win, *geometry_.x, *geometry_.y);
    } else {
        // Forgetting the unusable position keeps it from being saved again if no configure event
        // brings a new one.
        geometry_.x.reset();
        geometry_.y.reset();
        gtk_window_set_position(win, GTK_WIN_POS_CENTER);
    }
    // Comes after the normal size and position are set, so that leaving the maximized state has
    // those to go back to.
    if (geometry_.maximized) gtk_window_maximize(win);

    g_signal_connect(window_, "delete-event", G_CALLBACK(&Callbacks::delete_event), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(&Callbacks::destroy), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(&Callbacks::focus_in_event), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(&Callbacks::configure_event), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(&Callbacks::window_state_event), this);

    // The message handler is in place before the view is put in the window, so the page finds it
    // when its script first calls.
    channel_.listen(web_.content());
    web_.show_in(win);

    gtk_widget_show_all(window_);
    gtk_window_present(win);
}

// The signal handlers go before the widget is destroyed, so window_gone does not run from here:
// nothing is saved and on_destroyed_ is not called. If the window went earlier, window_ is null
// and only the channel is closed once more.
MainWindow::~MainWindow() {
    channel_.close();
    if (window_) {
        g_signal_handlers_disconnect_by_data(window_, this);
        // The view may not exist yet, as when it waits for an automation session. It is asked for
        // before forget(), which comes next.
        if (web_.view()) g_signal_handlers_disconnect_by_data(web_.view(), this);
        web_.forget();
        gtk_widget_destroy(window_);
        window_ = nullptr;
    }
}

// Reached once web_ has a view. The handlers carry this as their data, which is what the
// destructor uses to find and disconnect them.
void MainWindow::view_attached(WebKitWebView* view) {
    g_signal_connect(view, "close", G_CALLBACK(&Callbacks::view_close), this);
    g_signal_connect(view, "size-allocate", G_CALLBACK(&Callbacks::size_allocate), this);
    add_resize_edges(GTK_WINDOW(window_), GTK_WIDGET(view));
    channel_.attach(view);
}

void MainWindow::serve(bridge::Dispatcher* dispatcher) { channel_.serve(dispatcher); }

void MainWindow::on_destroyed(std::function<void()> callback) { on_destroyed_ = std::move(callback); }

void MainWindow::restore_and_focus() {
    if (!window_) return;
    gtk_window_deiconify(GTK_WINDOW(window_));
    gtk_window_present(GTK_WINDOW(window_));
}

void MainWindow::emit(const std::string& name, const Json& payload) { channel_.emit(name, payload); }

void MainWindow::minimize() {
    if (window_) gtk_window_iconify(GTK_WINDOW(window_));
}

// Both calls are requests to the window manager, so is_maximized may still give the old answer
// just after this returns.
void MainWindow::toggle_maximize() {
    if (!window_) return;
    GtkWindow* win = GTK_WINDOW(window_);
    if (gtk_window_is_maximized(win)) gtk_window_unmaximize(win);
    else gtk_window_maximize(win);
}

bool MainWindow::is_maximized() { return window_ && gtk_window_is_maximized(GTK_WINDOW(window_)); }

// GTK 3 has no getter for this, so the state is read from the GDK window. Before the window is
// realized there is none, and the answer is false.
bool MainWindow::is_fullscreen() {
    GdkWindow* gdk = window_ ? gtk_widget_get_window(window_) : nullptr;
    return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

void MainWindow::set_fullscreen(bool fullscreen) {
    if (!window_) return;
    if (fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
    else gtk_window_unfullscreen(GTK_WINDOW(window_));
}

// The setting belongs to the whole application, not to this window, so window_ is not needed. No
// theme given compares unequal to Dark and therefore selects the light variant.
void MainWindow::set_theme(std::optional<WindowTheme> theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 theme == WindowTheme::Dark ? TRUE : FALSE, nullptr);
}

void MainWindow::focus() {
    if (window_) gtk_window_present(GTK_WINDOW(window_));
}

void MainWindow::set_title(const std::string& title) {
    if (window_) gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
}

// A hint set here lasts until the page withdraws it or focus_in_event clears it.
void MainWindow::set_urgent(bool urgent) {
    if (!window_) return;
    // A window that has the focus has the user's attention already.
    const bool wanted = urgent && !gtk_window_is_active(GTK_WINDOW(window_));
    gtk_window_set_urgency_hint(GTK_WINDOW(window_), wanted ? TRUE : FALSE);
}

void MainWindow::start_dragging() {
    if (window_) begin_move_drag(GTK_WINDOW(window_));
}

// GTK emits the destroy signal during this call, so window_gone has already run when it returns. A
// second call finds window_ null and does nothing.
void MainWindow::destroy() {
    if (window_) gtk_widget_destroy(window_);  // the destroy handler ends the application
}

void MainWindow::choose_files(const DialogOptions& options, FilesChosen chosen) {
    show_file_dialog(window_ ? GTK_WINDOW(window_) : nullptr, options, std::move(chosen));
}

void MainWindow::read_text(Selection selection, TextRead read) {
    request_selection_text(window_, selection, std::move(read));
}

void MainWindow::write_text(Selection selection, const std::string& text) {
    set_selection_text(window_, selection, text);
}

// Runs on each configure event. A window of 900 by 600 that is maximized to 1920 by 1080 keeps 900
// by 600 here, because the second size is seen with the maximized state set.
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

// The window is being destroyed (by the page, the window manager or a signal).
void MainWindow::window_gone() {
    // Cleared first, so that whatever the steps below set off finds no window to act on.
    window_ = nullptr;
    web_.forget();
    // GTK may emit destroy more than once for a widget; the save and the callback must happen a
    // single time.
    if (gone_) return;
    gone_ = true;
    channel_.close();
    // A failed save is only logged: the window is already going, and the shutdown must carry on.
    if (auto st = save_window_state(options_.config_dir, geometry_); !st) {
        log::get(log::kLibTarget)->warn("falha ao salvar o estado da janela: {}", st.error().message());
    }
    // Comes last because the callback may end the application; by now the geometry has been
    // written.
    if (on_destroyed_) on_destroyed_();
}

}  // namespace tevra::window
