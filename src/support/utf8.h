// UTF-8 and UTF-16: the one classification of UTF-8 byte sequences (the Unicode
// Standard's table of well-formed sequences), and the conversions and white-space rules
// built on it. The terminal output decoder, the strict JSON reader and the text from
// outside (registry data, a program's captured output, folder options) all use it.
// Invalid input becomes U+FFFD in the conversions; nothing here fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tevra::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

enum class SequenceKind { Valid, Incomplete, Invalid };

struct Sequence {
    SequenceKind kind;
    // Valid: bytes of the character. Incomplete: the bytes available, a valid prefix.
    // Invalid: bytes of the maximal subpart (at least 1).
    std::size_t length;
    char32_t code_point;  // Valid only
};

// The character starting at p[0], looking at no more than `avail` (at least 1) bytes.
// The second byte's range excludes overlongs, surrogates and code points above
// U+10FFFF; later bytes are plain continuations. Inline: the output decoder calls it
// for every non-ASCII character.
constexpr Sequence sequence_at(const unsigned char* p, std::size_t avail) {
    const unsigned char lead = p[0];
    if (lead < 0x80) return {SequenceKind::Valid, 1, lead};
    std::size_t need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3, cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4, cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {SequenceKind::Invalid, 1, kReplacement};
    }
    for (std::size_t j = 1; j < need; ++j) {
        if (j >= avail) return {SequenceKind::Incomplete, j, kReplacement};
        const unsigned char b = p[j];
        if (b < (j == 1 ? lo : 0x80) || b > (j == 1 ? hi : 0xBF)) return {SequenceKind::Invalid, j, kReplacement};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {SequenceKind::Valid, need, cp};
}

inline Sequence sequence_at(std::string_view text, std::size_t i) {
    return sequence_at(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i);
}

// Appends the encoding of `cp`; surrogates and values above U+10FFFF become U+FFFD.
void append(std::string& out, char32_t cp);

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid(std::string_view text);

// Code points of UTF-8 bytes; each ill-formed maximal subpart becomes one U+FFFD.
std::u32string to_u32(std::string_view bytes);
// Code points of UTF-16 units; each unpaired surrogate becomes U+FFFD.
std::u32string utf16_to_u32(std::u16string_view units);
std::string from_u32(std::u32string_view text);

// The bytes with each ill-formed maximal subpart replaced by U+FFFD.
std::string to_valid(std::string_view bytes);

inline std::string from_utf16(std::u16string_view units) { return from_u32(utf16_to_u32(units)); }

// Unicode White_Space.
bool is_space(char32_t c);

// `text` without leading and trailing Unicode white space.
std::string_view trim_space(std::string_view text);

}  // namespace tevra::utf8
