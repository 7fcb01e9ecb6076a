// UTF-8 / UTF-16 decoding with replacement, and the white-space class.
#include "shells/unicode.h"

#include <cstdint>

namespace tevra::shells {

namespace {

// Decodes UTF-8 and UTF-16 to code points, encodes code points as UTF-8, and recognises and trims
// white space. The UTF-8 readers share one walk: sequence_at judges the bytes at an index, the
// caller uses the answer and then moves on by its length. That length is at least 1 even for bad
// bytes, so every walk ends. No state is kept between calls.
constexpr char32_t kReplacement = 0xFFFD;

struct Sequence {
    std::size_t length;  // bytes of the character, or of the ill-formed maximal subpart (at least 1)
    bool valid;
    // Holds kReplacement when `valid` is false, so utf8_to_u32 can append it without a test.
    char32_t cp;
};

// The well-formed UTF-8 character at `i`, or the maximal subpart of an ill-formed one:
// the longest prefix that could still begin a valid character. The second byte's range
// excludes overlongs, surrogates and code points above U+10FFFF.
Sequence sequence_at(std::string_view s, std::size_t i) {
    // `i` must be below s.size(). The cast matters where char is signed: bytes from 0x80 up would
    // compare as negative.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {1, true, b0};
    std::size_t len = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the one-byte error
    // below.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F;
        // E0 A0 80 is U+0800, the first code point that needs three bytes; ED 9F BF is U+D7FF, the
        // last before the surrogates.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07;
        // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {1, false, kReplacement};
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= s.size()) return {k, false, kReplacement};
        const auto b = static_cast<unsigned char>(s[i + k]);
        // The byte that breaks the sequence is not counted, so it is read afresh: E2 82 41 gives
        // one replacement for two bytes, then "A". ED A0 80 fails at its second byte and gives
        // three replacements.
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {k, false, kReplacement};
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {len, true, cp};
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Sequence seq = sequence_at(text, i);
        if (!seq.valid) return false;
        i += seq.length;
    }
    return true;
}

std::u32string utf8_to_u32(std::string_view bytes) {
    std::u32string out;
    // Enough for any input, since each code point uses at least one byte.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence seq = sequence_at(bytes, i);
        out.push_back(seq.cp);
        i += seq.length;
    }
    return out;
}

std::string to_valid_utf8(std::string_view bytes) {
    std::string out;
    // Only a first estimate: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence seq = sequence_at(bytes, i);
        if (seq.valid)
            out.append(bytes.substr(i, seq.length));
        else
            out += "\xEF\xBF\xBD";
        i += seq.length;
    }
    return out;
}

std::u32string utf16_to_u32(std::u16string_view units) {
    std::u32string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // The pair is tested before the lone surrogate, and the bound before units[i + 1] is read.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // D834 DD1E gives 0x10000 + (0x34 << 10) + 0x11E = U+1D11E.
            out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // Skips the low half; the loop's own step skips the high one.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(kReplacement);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

std::string u32_to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        // Values UTF-8 cannot carry are replaced first, so the output is always well formed.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The result is a view into `text` and lives no longer than its storage. Ill-formed bytes count as
// text, not space, and stay as they are.
std::string_view trim_unicode_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Sequence seq = sequence_at(text, begin);
        if (!seq.valid || !is_unicode_space(seq.cp)) break;
        begin += seq.length;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const Sequence seq = sequence_at(text, i);
        i += seq.length;
        // Moving `end` past each non-space character keeps inner spaces and drops the last run: "
        // a b " gives begin 1 and end 4. All-blank text leaves both at its size, an empty view.
        if (!seq.valid || !is_unicode_space(seq.cp)) end = i;
    }
    return text.substr(begin, end - begin);
}

}  // namespace tevra::shells
