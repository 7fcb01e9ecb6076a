// Access to the one logging facility. Each record names its target, the module path
// the system prescribes ("tevra_terminal_lib", "tevra_terminal_lib::commands::pty"),
// which is the spdlog logger name. The app sets the sinks and the format at start-up;
// until then records go to standard output.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

namespace tevra::log {

inline constexpr const char* kLibTarget = "tevra_terminal_lib";
inline constexpr const char* kPtyTarget = "tevra_terminal_lib::commands::pty";

// The logger for a target, created on first use with the current sinks.
std::shared_ptr<spdlog::logger> get(const std::string& target);

// Replaces the sinks of every existing and future logger (start-up, tests).
void set_sinks(std::vector<spdlog::sink_ptr> sinks);

// The sinks loggers are currently given.
std::vector<spdlog::sink_ptr> sinks();

// `text` with every control character written as an escape, so that text from outside
// (a folder name, a page's error record) can neither end a log line nor reach the
// terminal that shows the log as a control sequence: line feed, carriage return and tab
// as "\n", "\r", "\t"; other bytes below 0x20 and DEL as "\x1b"-style escapes; the
// characters U+0080 to U+009F as "\u0085"-style escapes. Everything else is copied.
std::string escape_controls(std::string_view text);

// Whether escape_controls would change `text`.
bool has_controls(std::string_view text);

}  // namespace tevra::log
