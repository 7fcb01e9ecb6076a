// Fuzz target for the hand-off line a later launch sends the running instance: any line
// is either refused or read into an argument list and folder that, written as a line
// again, read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/handoff_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tevra::platform;
    const std::string line(reinterpret_cast<const char*>(data), size);
    const auto read = read_handoff_line(line);
    if (!read) return 0;
    std::string written = handoff_line(read->argv, read->cwd);
    if (written.empty() || written.back() != '\n') std::abort();
    written.pop_back();
    if (written.find('\n') != std::string::npos) std::abort();
    const auto again = read_handoff_line(written);
    if (!again || again->argv != read->argv || again->cwd != read->cwd) std::abort();
    return 0;
}
