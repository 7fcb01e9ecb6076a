// The program's command line, read before anything starts: which way the process runs
// (the window or the headless stdio bridge), or the answer it gives at once and exits
// with (--help, --version, an argument it does not know).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tevra::app {

enum class RunMode { Window, StdioBridge };

// What the process prints and the status it ends with, without starting.
struct ImmediateAnswer {
    int status = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
};

struct CommandLine {
    RunMode mode = RunMode::Window;
    std::optional<ImmediateAnswer> answer;  // set: print it and exit, start nothing
};

// Exit status of a launch with an argument the program does not take.
inline constexpr int kUsageStatus = 2;

// argv starts with the program path. Arguments are read in order and the first --help,
// --version or unknown argument decides the answer. Accepted: the folder option forms
// (-d DIR, --directory DIR, --directory=DIR; their values are read by folder_option),
// --stdio-bridge, --automation, and GTK's own display options, which GTK reads itself.
CommandLine parse_command_line(const std::vector<std::string>& argv);

}  // namespace tevra::app
