// UTF-8 and UTF-16 conversion with the system's own converter; see wide.h.
#include "platform/windows/wide.h"

#include <windows.h>

namespace tevra::platform::windows {

// Both converters call the system twice: once to measure, once to fill a string of exactly that
// size. Lengths are passed explicitly, so the input needs no terminator.
std::optional<std::wstring> to_wide(std::string_view text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    // The flag makes malformed input return 0 instead of being replaced; "é" is two bytes and
    // gives n = 1.
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), n);
    return out;
}

std::string to_utf8(std::wstring_view text) {
    // The system call rejects a zero length, so empty text is answered before it.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace tevra::platform::windows
