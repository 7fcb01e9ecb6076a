// The single-instance guard: the first launch listens at a meeting place; a later launch
// sends its argument list and working folder there and ends. Only processes of the same
// user are heard, and a launch hands over only to a process of its own user.
// - POSIX: a Unix socket in a private folder; peer credentials are checked both ways.
// - Windows: a named pipe whose name holds the user's SID and the meeting place; only the
//   user may open it, and each side checks the user of the process at the other end.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/result.h"

namespace tevra::platform {

inline constexpr const char* kInstanceSocketName = "tevra-terminal.sock";

// The meeting place. POSIX: `runtime_dir` ($XDG_RUNTIME_DIR) when it names an existing
// folder by an absolute path, otherwise a private folder (the user's own, mode 0700, not
// a link) in the temporary folder: tevra-terminal-<uid>, created when missing; when that
// name is not such a folder (another user made it first, say), the first in name order
// of the private folders tevra-terminal-<uid>.XXXXXX, or a new one made with mkdtemp.
// Every launch follows the same rule, so a later launch finds the running instance's
// folder, and no other user can make a folder that passes. Windows: `runtime_dir`
// when set and not empty, otherwise tevra-terminal under the temporary folder (a name
// only: nothing is created).
Result<std::filesystem::path> instance_dir(const std::optional<std::string>& runtime_dir,
                                           const std::filesystem::path& temp_dir);

// Called on the listener thread with a later launch's argv (program path first) and cwd.
using HandoffCallback = std::function<void(std::vector<std::string> argv, std::string cwd)>;

// Listens while it lives; destroying it stops the listening thread and frees the place.
class InstanceListener {
public:
    virtual ~InstanceListener() = default;
};

struct InstanceClaim {
    bool handed_off = false;                     // another instance took this launch
    std::unique_ptr<InstanceListener> listener;  // set when this is the running instance
};

// Hands (argv, cwd) to the running instance, or becomes the running instance. The
// running instance answers a later launch only after `on_handoff` has returned.
Result<InstanceClaim> claim_instance(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                                     const std::string& cwd, HandoffCallback on_handoff);

}  // namespace tevra::platform
