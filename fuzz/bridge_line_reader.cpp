// Fuzz target for the bounded line reader of the stdio transport: whatever the pieces
// the bytes arrive in, every line within the bound is delivered whole, every longer one
// is reported once instead, and the reader never holds more than the bound. The bound
// comes from the input (up to 4 KiB) so that inputs reach and pass it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/line_reader.h"

namespace {

// How an over-long line shows in the lists below: no line holds a line feed.
const std::string kTooLong = "\n(too long)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t bound = 1 + ((std::size_t{data[0]} << 8 | data[1]) % 4096);
    const std::size_t piece = 1 + data[2];
    const std::string_view stream(reinterpret_cast<const char*>(data) + 3, size - 3);

    // What the reader must report, from the whole stream at once.
    std::vector<std::string> expected;
    std::size_t start = 0;
    for (std::size_t nl; (nl = stream.find('\n', start)) != std::string_view::npos; start = nl + 1)
        expected.push_back(nl - start > bound ? kTooLong : std::string(stream.substr(start, nl - start)));
    if (start < stream.size()) expected.push_back(stream.size() - start > bound ? kTooLong : std::string(stream.substr(start)));

    std::vector<std::string> seen;
    tevra::bridge::LineReader reader(
        bound, [&](std::string_view line) { seen.emplace_back(line); }, [&] { seen.push_back(kTooLong); });
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.feed(stream.substr(at, piece));
        if (reader.held() > bound || reader.held_capacity() > bound) std::abort();
    }
    reader.finish();
    if (seen != expected) std::abort();
    return 0;
}
