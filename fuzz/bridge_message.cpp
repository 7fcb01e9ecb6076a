// Fuzz target for the request reader of the page and stdio channels: any text is either
// refused (not JSON, nested deeper than the bound, which the text's own brackets show)
// or read into a value within the bound that writes and reads back unchanged. Inputs of
// a few hundred bytes already pass the depth bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/message_text.h"
#include "support/json_reader.h"

namespace {

// The deepest nesting of brackets outside texts: what the parser counts, for JSON text.
std::size_t bracket_depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_text = false, escaped = false;
    for (char c : text) {
        if (in_text) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tevra::bridge;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = parse_message(text);
    switch (parsed.fault) {
        case MessageFault::TooLong: std::abort();  // inputs stay far below the length bound
        case MessageFault::TooDeep:
            if (bracket_depth(text) <= kMaxMessageDepth) std::abort();
            return 0;
        case MessageFault::NotJson: return 0;
        case MessageFault::None: break;
    }
    if (parsed.value.is_discarded() || tevra::json_reader::deeper_than(parsed.value, kMaxMessageDepth)) std::abort();
    const auto again = parse_message(parsed.value.dump());
    if (again.fault != MessageFault::None || again.value != parsed.value) std::abort();
    return 0;
}
