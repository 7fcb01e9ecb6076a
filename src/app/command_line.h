// The program's command line, read before anything starts: which way the process runs
// (the window or the headless stdio bridge) and what its tab runs and is called, or the
// answer it gives at once and exits with (--help, --version, an argument it does not
// know), in the language of the user's messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/command_line_texts.h"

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
    // The program and its arguments the launch's tab runs instead of the default
    // profile's; empty: the profile's own.
    std::vector<std::string> command;
    // The launch's tab title, kept as a name the user gave the tab; none when not given
    // or blank.
    std::optional<std::string> title;
    // How many leading arguments (the program path included) come before the command's
    // -e or --: the program's own options.
    std::size_t options_end = 0;
};

// Exit status of a launch with an argument the program does not take.
inline constexpr int kUsageStatus = 2;

// argv starts with the program path. Arguments are read in order and the first --help,
// --version or unknown argument decides the answer. Accepted: the folder option forms
// (-d DIR, --directory DIR, --directory=DIR, --working-directory DIR,
// --working-directory=DIR; their values are read by folder_option), -T TITLE,
// --title TITLE, --title=TITLE, --stdio-bridge, --automation, GTK's own display options,
// which GTK reads itself, and last -e or -- : every argument after it is the command,
// as x-terminal-emulator's -e takes it. -e with nothing after it is a usage error; --
// alone names no command.
CommandLine parse_command_line(const std::vector<std::string>& argv,
                               MessageLanguage language = MessageLanguage::English);

// parse_command_line(argv).options_end: GTK, the window and the folder option read only
// those arguments, so a command's own arguments never act as the program's options.
std::size_t options_end(const std::vector<std::string>& argv);

}  // namespace tevra::app
