// Logging set-up: info and above, to a console stream and to tevra-terminal.log in the
// log folder (set aside at 2 MiB, five set-aside files kept), in the line format
// [YYYY-MM-DD][HH:MM:SS][LEVEL][target] message, local time, the message's control
// characters escaped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include <spdlog/formatter.h>

#include "support/result.h"

namespace tevra::app {

inline constexpr std::size_t kLogFileLimit = 2 * 1024 * 1024;
inline constexpr std::size_t kLogFilesKept = 5;
inline constexpr const char* kLogFileName = "tevra-terminal.log";

enum class ConsoleStream { Stdout, Stderr };

// The line formatter every sink uses.
std::unique_ptr<spdlog::formatter> make_log_formatter();

// Creates the log folder (private when it is new) and installs the console and file sinks
// for every logger; a new log file is owner-only.
Status init_logging(const std::filesystem::path& log_dir, ConsoleStream console);

// The log call the page uses: level 1 trace, 2 debug, 3 info, 4 warn, 5 error
// (anything else is treated as info); written to the `tevra_terminal_lib` target.
void log_from_view(int level, const std::string& message);

}  // namespace tevra::app
