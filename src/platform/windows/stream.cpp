// Descriptor streams on Windows: the C runtime's descriptors name the process's handles,
// which are read and written directly (no text-mode translation); see stream.h.
#include "platform/stream.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>

namespace tevra::platform {

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

std::size_t read_some(int fd, std::span<char> buffer) {
    const HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), INT_MAX));
    // A pipe whose writer has gone fails with ERROR_BROKEN_PIPE: the end of the stream.
    if (!::ReadFile(h, buffer.data(), want, &n, nullptr)) return 0;
    return n;
}

bool write_all(int fd, std::string_view bytes) {
    const HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    while (!bytes.empty()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), INT_MAX));
        if (!::WriteFile(h, bytes.data(), want, &n, nullptr)) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

}  // namespace tevra::platform
