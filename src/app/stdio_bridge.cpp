// Headless host: the real start-up without a window, the command bridge on standard
// input and output, and the shutdown when the input ends.
#include "app/stdio_bridge.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/host.h"
#include "bridge/executors.h"
#include "bridge/stdio_transport.h"
#include "support/log.h"

extern char** environ;

namespace tevra::app {

namespace {

// Opens folders with xdg-open, the desktop's default handler.
class XdgOpener final : public SystemOpener {
public:
    Status open(const std::string& path) override {
        const char* argv[] = {"xdg-open", path.c_str(), nullptr};
        pid_t pid;
        int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
        if (rc != 0) return HostError::config("xdg-open: " + HostError::os_error_text(rc));
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return HostError::config("xdg-open: " + HostError::os_error_text(errno));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return HostError::config("xdg-open terminou com o código " + std::to_string(WEXITSTATUS(status)));
        return ok_status();
    }
};

// A broken output pipe must show up as a failed write, not end the process. A handler
// (unlike ignoring the signal) is not inherited by the shells the host starts.
void on_sigpipe(int) {}

}  // namespace

int run_stdio_bridge(int argc, char** argv) {
    struct sigaction sa {};
    sa.sa_handler = on_sigpipe;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);

    HostOptions options = HostOptions::from_process(argc, argv);
    options.log_to_stderr = true;  // standard output carries the protocol
    Host host(std::move(options));

    auto claim = host.claim_instance();
    if (!claim) {
        report_startup_failure(claim.error().message());
        return 1;
    }
    if (*claim == Claim::HandedOff) return 0;

    if (auto st = host.init_logging(); !st) {
        report_startup_failure(st.error().message());
        return 1;
    }

    bridge::LoopThread main_loop;
    bridge::StdioTransport transport(STDIN_FILENO, STDOUT_FILENO);
    XdgOpener opener;
    host.attach(Embedding{&main_loop, &transport, &opener, nullptr});
    host.startup();

    transport.serve(host.dispatcher());

    // Every request read gets its answer: ending the shells first unblocks writes into
    // them, and a session started by a late pty_spawn is ended by the second round.
    host.shutdown();
    transport.wait_for_answers();
    host.end_all_sessions();
    host.stop_listening();
    std::fflush(nullptr);
    // The process ends here without waiting for sessions or calls still running.
    _exit(0);
}

}  // namespace tevra::app
