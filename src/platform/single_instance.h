// The single-instance guard: the first launch listens on a Unix socket in a private
// folder; a later launch sends its argument list and working folder there and ends.
// Only processes of the same user are heard (peer credentials are checked both ways).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "support/result.h"

namespace tevra::platform {

inline constexpr const char* kInstanceSocketName = "tevra-terminal.sock";

// `runtime_dir` ($XDG_RUNTIME_DIR) when it names an existing folder by an absolute path, otherwise
// tevra-terminal-<uid> under the temporary folder, created with mode 0700 and refused when another user owns it.
Result<std::filesystem::path> instance_dir(const std::optional<std::string>& runtime_dir,
                                           const std::filesystem::path& temp_dir);

// Called on the listener thread with a later launch's argv (program path first) and cwd.
using HandoffCallback = std::function<void(std::vector<std::string> argv, std::string cwd)>;

// Listens while it lives; the destructor stops the thread and removes the socket.
class InstanceListener {
public:
    InstanceListener(posix::UniqueFd listen_fd, std::filesystem::path socket_path, HandoffCallback on_handoff);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

private:
    void run();
    void serve_one(int fd);

    posix::UniqueFd listen_fd_;
    posix::UniqueFd wake_read_, wake_write_;
    std::filesystem::path socket_path_;
    HandoffCallback on_handoff_;
    std::thread thread_;
};

struct InstanceClaim {
    bool handed_off = false;                     // another instance took this launch
    std::unique_ptr<InstanceListener> listener;  // set when this is the running instance
};

// Hands (argv, cwd) to the running instance, or becomes the running instance.
Result<InstanceClaim> claim_instance(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                                     const std::string& cwd, HandoffCallback on_handoff);

}  // namespace tevra::platform
