// The desktop application: single-instance claim, logging, the main window with its
// page, the host's startup step, the GTK main loop and the shutdown.
#include "window/gtk/run.h"

#include <cstring>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "app/command_line.h"
#include "app/folders.h"
#include "app/host.h"
#include "window/gtk/caret_blink.h"
#include "window/gtk/main_loop.h"
#include "window/gtk/main_window.h"
#include "window/gtk/opener.h"
#include "window/gtk/window_icon.h"

namespace tevra::window {

namespace {

// Lets WebKitWebDriver drive the page (end-to-end tests); never set by a normal launch.
constexpr const char* kAutomationFlag = "--automation";

constexpr const char* kNoDisplay =
    "nenhuma tela gráfica disponível (DISPLAY não definido ou inacessível); "
    "para rodar sem tela: Xvfb :99 -screen 0 1400x900x24 & DISPLAY=:99 tevra-terminal";

// SIGTERM or SIGINT close the window like the last window closing, so the shutdown
// still ends the shells and the window state is saved.
gboolean on_termination_signal(gpointer window) {
    static_cast<MainWindow*>(window)->destroy();
    return G_SOURCE_CONTINUE;
}

}  // namespace

int run(int argc, char** argv) {
    // The program's own options only: the arguments of a command given with -e are the
    // command's, for the automation flag and for GTK alike.
    int own_argc = static_cast<int>(app::options_end({argv, argv + argc}));
    bool automation = false;
    for (int i = 1; i < own_argc; ++i) {
        if (std::strcmp(argv[i], kAutomationFlag) == 0) automation = true;
    }
    // The program name is also the browser name WebDriver sessions ask for.
    g_set_prgname("tevra-terminal");
    g_set_application_name("Tevra Terminal");

    // Declared first so that it outlives everything that may post to it.
    GtkMainExecutor main_loop;
    GioOpener opener;

    auto options = app::HostOptions::from_process(argc, argv);
    options.tab_in_launch_folder = true;
    app::Host host(std::move(options));
    auto claim = host.claim_instance();
    if (!claim) {
        app::report_startup_failure(claim.error().message());
        return 1;
    }
    if (*claim == app::Claim::HandedOff) return 0;
    if (auto st = host.init_logging(); !st) {
        app::report_startup_failure(st.error().message());
        return 1;
    }
    if (!gtk_init_check(&own_argc, &argv)) {
        app::report_startup_failure(kNoDisplay);
        return 1;
    }
    set_default_window_icon();
    keep_page_caret_steady();

    host.startup();
    // The first tab's shell starts before the window and its web view, which take far
    // longer to be ready than the shell; the page's first pty_spawn takes it over.
    host.start_first_session();
    MainWindow window({app::native_app_folders().config, &main_loop, &opener, automation});
    host.attach(app::Embedding{&main_loop, &window, &opener, &window});
    window.serve(&host.dispatcher());
    window.on_destroyed([] { gtk_main_quit(); });
    const guint term = g_unix_signal_add(SIGTERM, &on_termination_signal, &window);
    const guint interrupt = g_unix_signal_add(SIGINT, &on_termination_signal, &window);
    gtk_main();
    g_source_remove(term);
    g_source_remove(interrupt);
    // A launch arriving now would be told "handed off" with no window left to open its tab.
    host.stop_listening();
    host.shutdown();
    return 0;
}

}  // namespace tevra::window
