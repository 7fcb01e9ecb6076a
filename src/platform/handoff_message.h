// The one line a later launch sends the running instance through the single-instance
// guard, whatever carries it: {"argv": [...], "cwd": "..."} and a line feed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tevra::platform {

struct HandoffMessage {
    std::vector<std::string> argv;  // program path first
    std::string cwd;
};

// The line to send, line feed included; bytes that are not UTF-8 become U+FFFD.
std::string handoff_line(const std::vector<std::string>& argv, const std::string& cwd);

// A received line (without its line feed); nothing when it is not such a message
// (nested deeper than the JSON files may be included).
// Arguments that are not text are left out; a missing or non-text cwd reads as "".
std::optional<HandoffMessage> read_handoff_line(const std::string& line);

}  // namespace tevra::platform
