// Reading one page or stdio request from its JSON text. Script strings may hold
// unpaired UTF-16 surrogates, which JSON text carries as "\uD800"-style escapes; the
// JSON reader refuses those, and a request that cannot be read cannot be answered.
// Such escapes become U+FFFD, as any conversion of script text to UTF-8 does.
//
// A request is bounded: at most 16 MiB of text, nested at most 128 levels deep (as the
// settings and theme files). The largest the page sends are a paste and a settings
// document, each well below the length bound; anything longer or deeper is refused
// before it is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bridge/dispatcher.h"
#include "support/json_reader.h"

namespace tevra::bridge {

inline constexpr std::size_t kMaxMessageBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxMessageDepth = json_reader::kMaxDepth;

// Why a request text was not read.
enum class MessageFault { None, NotJson, TooDeep, TooLong };

struct ParsedMessage {
    Json value;  // discarded unless read
    MessageFault fault = MessageFault::None;
};

// `text` with every unpaired surrogate escape inside a JSON string replaced by "\ufffd";
// everything else is copied unchanged.
std::string replace_unpaired_surrogates(std::string_view text);

// The parsed request; or why not: longer than kMaxMessageBytes, nested deeper than
// kMaxMessageDepth, or not JSON even after the replacement above.
ParsedMessage parse_message(std::string_view text);

}  // namespace tevra::bridge
