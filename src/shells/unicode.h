// Small Unicode helpers for text that arrives from outside as UTF-16 or as bytes that
// may not be valid UTF-8 (registry data, a program's captured output). Invalid input
// becomes U+FFFD; nothing here fails.
#pragma once

#include <string>
#include <string_view>

namespace tevra::shells {

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Code points of UTF-8 bytes; each ill-formed maximal subpart becomes one U+FFFD.
std::u32string utf8_to_u32(std::string_view bytes);
// Code points of UTF-16 units; each unpaired surrogate becomes U+FFFD.
std::u32string utf16_to_u32(std::u16string_view units);
std::string u32_to_utf8(std::u32string_view text);

// The bytes with each ill-formed maximal subpart replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

inline std::string utf16_to_utf8(std::u16string_view units) { return u32_to_utf8(utf16_to_u32(units)); }

// Unicode White_Space.
bool is_unicode_space(char32_t c);

// `text` without leading and trailing Unicode white space.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace tevra::shells
