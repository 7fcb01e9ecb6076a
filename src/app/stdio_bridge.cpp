// Headless host: the real start-up without a window, the command bridge on standard
// input and output, and the shutdown when the input ends.
#include "app/stdio_bridge.h"

#include <cstdio>
#include <cstdlib>

#include "app/host.h"
#include "bridge/executors.h"
#include "bridge/stdio_transport.h"
#include "platform/desktop.h"
#include "platform/stream.h"
#include "support/log.h"

namespace tevra::app {

namespace {

// Opens folders with xdg-open, the desktop's default handler.
class XdgOpener final : public SystemOpener {
public:
    Status open(const std::string& path) override { return platform::open_with_xdg_open(path); }
};

}  // namespace

int run_stdio_bridge(int argc, char** argv) {
    platform::survive_broken_pipes();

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
    bridge::StdioTransport transport(platform::kStandardInput, platform::kStandardOutput);
    XdgOpener opener;
    host.startup();
    host.attach(Embedding{&main_loop, &transport, &opener, nullptr});

    transport.serve(host.dispatcher());

    // Every request read gets its answer: ending the shells first unblocks writes into
    // them, and a session started by a late pty_spawn is ended by the second round.
    host.shutdown();
    transport.wait_for_answers();
    host.end_all_sessions();
    host.stop_listening();
    std::fflush(nullptr);
    // The process ends here without waiting for sessions or calls still running.
    std::_Exit(0);
}

}  // namespace tevra::app
