// Programs started without a console window (CREATE_NO_WINDOW): standard input and error
// connected to the null device, standard output to the null device or captured through a
// pipe. Only those handles are inherited, so a program started here never holds another
// session's pipes open.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine_view.h"

namespace tevra::platform::windows {

// A program started with its standard output captured. The program is found the way
// CreateProcessW finds the first word of a command line (".exe" added, the system
// folders and PATH searched).
std::shared_ptr<CapturedProcess> start_hidden_captured(const std::string& program,
                                                       const std::vector<std::string>& args);

// A program started with every standard handle on the null device, waited for; its exit
// code, or nothing when it could not be started or waited for.
std::optional<std::uint32_t> run_hidden(const std::string& program, const std::vector<std::string>& args);

}  // namespace tevra::platform::windows
