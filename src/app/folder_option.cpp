// Folder option scan, trimming, quote stripping and the join with the base folder.
#include "app/folder_option.h"

#include <cstdint>

namespace tevra::app {

namespace {

bool is_unicode_space(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length of the well-formed UTF-8 sequence at s[i], 0 when ill-formed; sets `cp`.
std::size_t utf8_at(std::string_view s, std::size_t i, std::uint32_t& cp) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t len;
    std::uint32_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char t = b(k);
        if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    return len;
}

bool is_sep(char c, const shells::Conventions& conv) { return c == '/' || (conv.is_windows && c == '\\'); }

bool has_drive(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// Windows path joining as a path buffer's push does it: an absolute path (drive or
// UNC prefix with a root) replaces the base, a rooted path keeps only the base's drive,
// a drive-relative path ("C:x") replaces the base, anything else is appended.
std::string join_windows(std::string_view base, std::string_view path, const shells::Conventions& conv) {
    bool unc = path.size() >= 2 && is_sep(path[0], conv) && is_sep(path[1], conv);
    bool drive_rooted = has_drive(path) && path.size() >= 3 && is_sep(path[2], conv);
    if (unc || drive_rooted || has_drive(path)) return std::string(path);
    if (!path.empty() && is_sep(path[0], conv)) return std::string(has_drive(base) ? base.substr(0, 2) : "") + std::string(path);
    if (base.empty()) return std::string(path);
    bool need_sep = !is_sep(base.back(), conv) && !(base.size() == 2 && has_drive(base));
    return std::string(base) + (need_sep ? "\\" : "") + std::string(path);
}

std::string join_posix(std::string_view base, std::string_view path) {
    if ((!path.empty() && path[0] == '/') || base.empty()) return std::string(path);
    return std::string(base) + (base.back() == '/' ? "" : "/") + std::string(path);
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
    // Leading.
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t cp;
        std::size_t n = utf8_at(text, i, cp);
        if (n == 0 || !is_unicode_space(cp)) break;
        i += n;
    }
    text.remove_prefix(i);
    // Trailing: find the last code point that is not white space.
    std::size_t end = 0;
    for (std::size_t j = 0; j < text.size();) {
        std::uint32_t cp;
        std::size_t n = utf8_at(text, j, cp);
        if (n == 0) n = 1, cp = 0xFFFD;
        if (!is_unicode_space(cp)) end = j + n;
        j += n;
    }
    return text.substr(0, end);
}

std::string to_valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint32_t cp;
        std::size_t n = utf8_at(bytes, i, cp);
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        // Maximal subpart: skip the longest prefix of a valid sequence, at least one byte.
        std::size_t skip = 1;
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t want = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
        if (want > 1) {
            unsigned char lo = 0x80, hi = 0xBF;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
            std::size_t k = 1;
            while (k < want && i + k < bytes.size()) {
                unsigned char t = static_cast<unsigned char>(bytes[i + k]);
                if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) break;
                ++k;
            }
            skip = k;
        }
        out += "\xEF\xBF\xBD";
        i += skip;
    }
    return out;
}

std::optional<std::string> folder_option(const std::vector<std::string>& argv, std::string_view base,
                                         const shells::Conventions& conv) {
    constexpr std::string_view kLong = "--directory=";
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        if (arg == "-d" || arg == "--directory") {
            if (i + 1 >= argv.size()) return std::nullopt;
            value = argv[++i];
        } else if (arg.substr(0, kLong.size()) == kLong) {
            value = arg.substr(kLong.size());
        } else {
            continue;
        }
        value = trim_unicode_space(value);
        if (value.empty()) continue;
        while (!value.empty() && value.front() == '"') value.remove_prefix(1);
        while (!value.empty() && value.back() == '"') value.remove_suffix(1);
        std::string folder = conv.is_windows ? join_windows(base, value, conv) : join_posix(base, value);
        return to_valid_utf8(folder);
    }
    return std::nullopt;
}

}  // namespace tevra::app
