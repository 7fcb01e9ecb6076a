// The host core of one process: single-instance guard, logging, folders, the session
// manager, the settings state and the command dispatcher, in the start-up order, plus
// the second-launch hand-off and the shutdown. Both the desktop window and the stdio
// host build one of these.
//
// Use, in this order:
//   Host host(HostOptions::from_process(argc, argv));
//   auto claim = host.claim_instance();       // step 1; HandedOff -> exit 0, no window
//   host.init_logging();                      // step 2
//   host.startup();                           // start line, folders, sessions, settings
//   host.start_first_session();               // desktop only: the first tab's shell
//   host.attach(embedding);                   // opener, events, main loop, window
//   ... serve host.dispatcher() from the main loop ...
//   host.shutdown();                          // when the application exits
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/embedding.h"
#include "bridge/dispatcher.h"
#include "support/result.h"

namespace tevra::app {

struct HostOptions {
    std::vector<std::string> argv;           // program path first
    std::string cwd;                         // the process's current folder ("" when unreadable)
    bool log_to_stderr = false;              // stdio mode keeps stdout for the protocol
    // Where a launch's tab opens without a folder option: the desktop app opens it in the
    // launching process's folder (launch_folder); the stdio bridge in none.
    bool tab_in_launch_folder = false;
    // The single-instance meeting place; empty = the platform's choice from
    // $XDG_RUNTIME_DIR and the temporary folder (platform::instance_dir).
    std::filesystem::path instance_dir;

    static HostOptions from_process(int argc, char** argv);
};

enum class Claim { Primary, HandedOff };

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Step 1. Primary: this process is the running instance and now listens for later
    // launches. HandedOff: another instance took this launch (the caller exits 0).
    Result<Claim> claim_instance();

    // Step 2: info and above to standard output (standard error in stdio mode) and
    // tevra-terminal.log in the log folder.
    Status init_logging();

    // The startup step: start line, configuration and themes folders, the empty session
    // table, settings load. It cannot fail: a settings file that cannot be read becomes
    // the defaults and a warning. No request may be served before it has returned.
    void startup();

    // The embedding's parts; after startup().
    void attach(const Embedding& embedding);

    // After startup(), in the desktop app: starts the default profile's shell (or the
    // launch's command with that profile's environment) in the start folder for the
    // page's first tab, to be claimed by the first pty_spawn. A failure is
    // only logged. Never in a launch that handed off (there is no window to load).
    void start_first_session();

    // Valid after attach(). Serve requests only after startup().
    bridge::Dispatcher& dispatcher();

    // Logs the shutdown line and ends every shell still running; does not wait.
    void shutdown();

    // Ends every shell still in the session table, the one started ahead included (its
    // held output is dropped), without logging; does not wait.
    void end_all_sessions();

    // Stops hearing later launches (removes the instance socket).
    void stop_listening();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes "falha ao iniciar o Tevra Terminal: {error}" to standard error.
void report_startup_failure(const std::string& description);

}  // namespace tevra::app
