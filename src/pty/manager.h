// PtyManager: the table of running sessions (session.h) and the operations on it:
// start, input, resize, end, end all, the running-program test, the shell's folder, and
// attaching a new receiver to a session's output (its replay first,
// support/replay_channel.h). A session leaves the table when its shell has gone, before
// its exit message is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shells/profile.h"
#include "support/result.h"
#include "support/session_channel.h"

namespace tevra::pty {

// Finds a profile by exact id, hidden ones included.
using ProfileLookup = std::function<std::optional<shells::Profile>(const std::string& id)>;

// The folder of the shell integration's scripts while the integration is on, asked at
// each start (a setting turns it off); none: shells start without it.
using IntegrationFolder = std::function<std::optional<std::string>()>;

struct SessionTable;

class PtyManager {
public:
    PtyManager();
    // Sessions still running keep running; their threads finish on their own.
    ~PtyManager();
    PtyManager(const PtyManager&) = delete;
    PtyManager& operator=(const PtyManager&) = delete;

    // Starts the profile's shell on a new pseudo-console of cols x rows and answers the
    // new session id. `cwd` is the folder asked for (dropped with a warning when it is
    // not an existing folder). Output and the exit go to `channel`.
    Result<std::string> spawn(const std::string& profile_id, const ProfileLookup& find_profile,
                              const std::optional<std::string>& cwd, std::uint16_t cols, std::uint16_t rows,
                              std::shared_ptr<SessionChannel> channel);
    // The same with `command` (program first; empty: the profile's own) in place of the
    // profile's program, with the profile's environment (shells::plan_launch).
    Result<std::string> spawn(const std::string& profile_id, const ProfileLookup& find_profile,
                              const std::optional<std::string>& cwd, const std::vector<std::string>& command,
                              std::uint16_t cols, std::uint16_t rows, std::shared_ptr<SessionChannel> channel);

    // Gives later starts the shell integration (shells::add_shell_integration). Called
    // before the first start.
    void use_shell_integration(IntegrationFolder folder) { integration_ = std::move(folder); }

    // Writes all of `data` as typed input. Writes to one session never interleave.
    Status write(const std::string& session_id, std::string_view data);
    Status resize(const std::string& session_id, std::uint16_t cols, std::uint16_t rows);
    // Asks the shell to end; unknown ids and failures are ignored.
    void kill(const std::string& session_id);
    // Shutdown: asks every shell to end, waits for none.
    void kill_all();
    // Whether a program other than a (nested) shell runs below the session's shell.
    Result<bool> has_running_process(const std::string& session_id);
    // Sends the session's recent output to `channel`, then its live output and its exit.
    Status attach(const std::string& session_id, std::shared_ptr<SessionChannel> channel);
    // The ids of the sessions whose shell has not gone yet.
    std::vector<std::string> session_ids() const;
    // The current folder of the session's shell, where the system tells it (none otherwise).
    Result<std::optional<std::string>> current_folder(const std::string& session_id);

    std::size_t session_count() const;
    // Blocks until every started session has sent its exit message and its threads are
    // gone (orderly teardown in tests; shutdown does not wait).
    void wait_idle();

private:
    std::shared_ptr<SessionTable> table_;
    IntegrationFolder integration_;
};

}  // namespace tevra::pty
