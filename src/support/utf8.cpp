// UTF-8 / UTF-16 conversion with replacement, and the white-space class.
#include "support/utf8.h"

namespace tevra::utf8 {

void append(std::string& out, char32_t cp) {
    // Replacing comes before the length is chosen: a surrogate such as U+D800 would otherwise fall
    // into the three-byte branch and be written as ill-formed UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits. U+20AC gives 0xE0|0x2, 0x80|0x02 and 0x80|0x2C, so E2
        // 82 AC.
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

bool is_valid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Sequence seq = sequence_at(text, i);
        // Incomplete fails as well, so text cut off inside a character is not valid. Empty text
        // never enters the loop and is valid.
        if (seq.kind != SequenceKind::Valid) return false;
        i += seq.length;
    }
    return true;
}

std::u32string to_u32(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence seq = sequence_at(bytes, i);
        out.push_back(seq.kind == SequenceKind::Valid ? seq.code_point : kReplacement);
        // The length is at least 1 for every kind, so the loop always advances. For E2 82 41 the
        // first two bytes are one Invalid sequence of length 2, giving a single U+FFFD, and 41 is
        // then read afresh as "A".
        i += seq.length;
    }
    return out;
}

std::string to_valid(std::string_view bytes) {
    std::string out;
    // Only a first estimate: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence seq = sequence_at(bytes, i);
        if (seq.kind == SequenceKind::Valid)
            out.append(bytes.substr(i, seq.length));
        else
            out.append(kReplacementBytes);
        i += seq.length;
    }
    return out;
}

std::u32string utf16_to_u32(std::u16string_view units) {
    std::u32string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half carries 10 bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Only this one unit is used up, so whatever follows an unpaired high surrogate is
            // still converted on its own.
            out.push_back(kReplacement);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

std::string from_u32(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) append(out, cp);
    return out;
}

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

namespace {

// Malformed bytes count as text, so trimming stops at them and keeps them.
bool is_space_at(const Sequence& seq) { return seq.kind == SequenceKind::Valid && is_space(seq.code_point); }

}  // namespace

std::string_view trim_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Sequence seq = sequence_at(text, begin);
        if (!is_space_at(seq)) break;
        begin += seq.length;
    }
    // The scan runs forward because sequence_at decodes only from a lead byte. end moves past each
    // character that is not white space, so inner spaces stay: for " a b " begin is 1 and end goes
    // to 2, then 4, leaving "a b". With nothing but white space end stays at begin and the result
    // is empty.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const Sequence seq = sequence_at(text, i);
        i += seq.length;
        if (!is_space_at(seq)) end = i;
    }
    return text.substr(begin, end - begin);
}

}  // namespace tevra::utf8
