// The running-program test: is anything other than a shell running below a session's
// shell? Shells (and console hosts) nested under it are looked through; any other
// process anywhere below counts. The session's shell itself is never judged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process_snapshot.h"

namespace tevra::pty {

// Lower-case executable names that do not count as a running program on this system.
const std::vector<std::string>& shell_process_names();

bool has_program_below(std::uint32_t shell_pid, const std::vector<platform::ProcessEntry>& processes,
                       const std::vector<std::string>& shell_names = shell_process_names());

}  // namespace tevra::pty
