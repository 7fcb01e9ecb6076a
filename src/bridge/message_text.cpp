// Request text reading; see message_text.h.
#include "bridge/message_text.h"

#include "support/bounded_json.h"

namespace tevra::bridge {

namespace {

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape starting at text[i], or -1.
long escape_at(std::string_view text, std::size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    long v = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int h = hex(text[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

bool is_high(long u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(long u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string replace_unpaired_surrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!in_string) {
            if (c == '"') in_string = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '"') {
            in_string = false;
            out += c;
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        const long unit = escape_at(text, i);
        if (unit < 0) {  // any other escape: copied with the character it escapes
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        if (is_high(unit) && is_low(escape_at(text, i + 6))) {
            out.append(text.substr(i, 12));
            i += 12;
        } else if (is_high(unit) || is_low(unit)) {
            out += "\\ufffd";
            i += 6;
        } else {
            out.append(text.substr(i, 6));
            i += 6;
        }
    }
    return out;
}

ParsedMessage parse_message(std::string_view text) {
    if (text.size() > kMaxMessageBytes) return {Json(Json::value_t::discarded), MessageFault::TooLong};
    auto parsed = bounded_json::parse<Json>(text, kMaxMessageDepth);
    if (parsed.outcome == bounded_json::Outcome::NotJson)
        parsed = bounded_json::parse<Json>(replace_unpaired_surrogates(text), kMaxMessageDepth);
    switch (parsed.outcome) {
        case bounded_json::Outcome::Read: return {std::move(parsed.value), MessageFault::None};
        case bounded_json::Outcome::TooDeep: return {std::move(parsed.value), MessageFault::TooDeep};
        case bounded_json::Outcome::NotJson: break;
    }
    return {std::move(parsed.value), MessageFault::NotJson};
}

}  // namespace tevra::bridge
