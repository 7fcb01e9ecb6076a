// The host core: start-up order, hand-off queueing and shutdown.
#include "app/host.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "app/build_info.h"
#include "app/command_line.h"
#include "app/first_session.h"
#include "app/folders.h"
#include "app/handoff.h"
#include "app/host_commands.h"
#include "app/page_tabs.h"
#include "app/logging.h"
#include "app/shell_integration_start.h"
#include "bridge/command_dispatcher.h"
#include "bridge/executors.h"
#include "commands/settings.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "pty/manager.h"
#include "shells/conventions.h"
#include "support/log.h"

namespace tevra::app {

namespace {
// Takes one process from claiming the single instance to ending its shells. The constructor works
// out the launch's folder, command and title from argv, and claim_instance starts the listener for
// later launches. startup fills the shared services that start_first_session, attach and
// end_all_sessions then read. Later launches come in through the listener and reach run_handoff on
// the main loop, waiting in a queue while nothing is attached yet.
constexpr unsigned kWorkers = 4;
}  // namespace

struct Host::Impl {
    HostOptions options;
    std::unique_ptr<platform::InstanceListener> listener;

    std::mutex mutex;  // guards embedding/attached and the hand-offs that arrived before attach()
    Embedding embedding;
    bool attached = false;
    std::deque<std::pair<std::vector<std::string>, std::string>> early_handoffs;
    TabFolderRule folder_rule;

    HostServices services;
    std::unique_ptr<bridge::WorkerPool> workers;
    std::unique_ptr<bridge::CommandDispatcher> dispatcher;

    // A later launch's hand-off: queued to the main loop, or kept until attach().
    void hand_off(std::vector<std::string> argv, std::string cwd) {
        // Testing `attached` and queueing are one step under the lock. Otherwise a launch could
        // see false, lose the turn to attach() while it empties the queue, and then sit in
        // early_handoffs with nobody left to post it.
        std::lock_guard lock(mutex);
        if (attached)
            post_handoff(std::move(argv), std::move(cwd));
        else
            early_handoffs.emplace_back(std::move(argv), std::move(cwd));
    }

    // The caller holds `mutex`, which is not recursive, so this must not lock it again. The task
    // copies the pointers and the rule instead of reaching back into Impl; the event sink and the
    // window must still exist when it runs.
    void post_handoff(std::vector<std::string> argv, std::string cwd) {
        // Runs on the main loop, like every window operation.
        embedding.main_loop->post([argv = std::move(argv), cwd = std::move(cwd), events = embedding.events,
                                   window = embedding.window, rule = folder_rule] {
            run_handoff(argv, cwd, *events, window, shells::Conventions::native(), rule);
        });
    }
};

HostOptions HostOptions::from_process(int argc, char** argv) {
    HostOptions o;
    for (int i = 0; i < argc; ++i) o.argv.emplace_back(argv[i]);
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    // On failure cwd stays "", which launch_folder reads as an unknown folder.
    if (!ec) o.cwd = cwd.string();
    return o;
}

Host::Host(HostOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    const auto& argv = impl_->options.argv;
    const auto& conv = shells::Conventions::native();
    // Set before any listener exists, so hand-offs read it without a race. With no home variable
    // the home is "", which matches no folder, so none is ruled out as the user folder.
    impl_->folder_rule = {impl_->options.tab_in_launch_folder, shells::host_env()(conv.home_variable).value_or("")};
    // With tab_in_launch_folder, no folder option, cwd /home/ana/ and home /home/ana, the trailing
    // separator is ignored, the two match and start_dir stays empty.
    impl_->services.start_dir =
        tab_folder(argv, impl_->options.cwd, impl_->folder_rule, conv);
    // The process got past its command line: the launch is valid.
    auto line = parse_command_line(argv);
    impl_->services.start_tab = {std::move(line.command), std::move(line.title)};
}

// The explicit order matters. The listener's callback uses Impl's mutex and queue, yet `listener`
// is declared before them and would by default be destroyed after them. The workers end while the
// dispatcher and the services still exist.
Host::~Host() {
    // Stop hearing later launches first, then finish the commands still queued.
    impl_->listener.reset();
    impl_->workers.reset();
}

Result<Claim> Host::claim_instance() {
    std::filesystem::path dir = impl_->options.instance_dir;
    if (dir.empty()) {
        std::error_code ec;
        auto temp = std::filesystem::temp_directory_path(ec);
        auto found = platform::instance_dir(shells::host_env()("XDG_RUNTIME_DIR"),
                                            ec ? std::filesystem::path("/tmp") : temp);
        if (!found) return found.error();
        dir = *found;
    }
    // The callback keeps a bare pointer to Impl. It stays valid because Impl lives on the heap and
    // the destructor drops the listener before anything else.
    Impl* impl = impl_.get();
    auto claim = platform::claim_instance(dir, impl->options.argv, impl->options.cwd,
                                     [impl](std::vector<std::string> argv, std::string cwd) {
                                         impl->hand_off(std::move(argv), std::move(cwd));
                                     });
    if (!claim) return claim.error();
    if (claim->handed_off) return Claim::HandedOff;
    impl_->listener = std::move(claim->listener);
    return Claim::Primary;
}

Status Host::init_logging() {
    auto folders = native_app_folders();
    return app::init_logging(platform::files::path_from_utf8(folders.logs), impl_->options.log_to_stderr ? ConsoleStream::Stderr : ConsoleStream::Stdout);
}

void Host::attach(const Embedding& embedding) {
    auto& services = impl_->services;
    services.opener = embedding.opener;
    impl_->workers = std::make_unique<bridge::WorkerPool>(kWorkers);
    impl_->dispatcher =
        std::make_unique<bridge::CommandDispatcher>(host_commands(services), *embedding.main_loop, *impl_->workers);

    // Held until the queue is empty, so a launch arriving meanwhile waits and is posted after the
    // earlier ones: tabs are requested in the order the launches came.
    std::lock_guard lock(impl_->mutex);
    impl_->embedding = embedding;
    impl_->attached = true;
    while (!impl_->early_handoffs.empty()) {
        auto [argv, cwd] = std::move(impl_->early_handoffs.front());
        impl_->early_handoffs.pop_front();
        impl_->post_handoff(std::move(argv), std::move(cwd));
    }
}

void Host::startup() {
    log::get(log::kLibTarget)->info("Tevra Terminal {} iniciando", kVersion);
    auto& s = impl_->services;
    s.sessions = std::make_shared<pty::PtyManager>();  // empty session table
    // Built on the same session manager as the other sessions, so kill_all also reaches the shell
    // started ahead.
    s.first_session = std::make_shared<FirstSession>(s.sessions);
    s.page_tabs = std::make_shared<PageTabs>();
    s.folders = native_app_folders();
    const std::filesystem::path config = platform::files::path_from_utf8(s.folders.config);
    s.themes_dir = config / "themes";
    s.settings = std::make_shared<commands::SettingsState>(config, commands::load_settings(config));
    // Comes last because it takes the session manager and the settings made above.
    start_shell_integration(*s.sessions, s.settings);
}

// Needs startup() to have run, since it dereferences the settings and the first session created
// there.
void Host::start_first_session() {
    const auto& s = impl_->services;
    const auto& settings = *s.settings;
    auto find = [&settings](const std::string& id) { return settings.find_profile(id); };
    // Folder and command go in unchanged because claim() compares them exactly: a shell started in
    // /srv is ended, not handed over, when the page asks for /srv/.
    s.first_session->start(settings.settings().general.default_profile, find, s.start_dir, s.start_tab.command);
}

bridge::Dispatcher& Host::dispatcher() { return *impl_->dispatcher; }

void Host::shutdown() {
    log::get(log::kLibTarget)->info("encerrando: finalizando terminais abertos");
    end_all_sessions();
}

// Does nothing for services that startup() has not created yet. Dropping the first session also
// closes its offer, so a late pty_spawn cannot claim a shell that is being killed.
void Host::end_all_sessions() {
    // First, so that a shell pausing on held output is not left blocked by it.
    if (impl_->services.first_session) impl_->services.first_session->drop();
    if (impl_->services.sessions) impl_->services.sessions->kill_all();
}

// May be called before the destructor, whose own reset then finds nothing to do. Hand-offs already
// posted to the main loop are not withdrawn.
void Host::stop_listening() { impl_->listener.reset(); }

// Writes straight to standard error, so it works even when logging was never initialised.
void report_startup_failure(const std::string& description) {
    std::fprintf(stderr, "falha ao iniciar o Tevra Terminal: %s\n", description.c_str());
    std::fflush(stderr);
}

}  // namespace tevra::app
