// Descriptor streams on POSIX; see stream.h.
#if !defined(_WIN32)

#include "platform/stream.h"

#include <unistd.h>

#include <cerrno>

namespace tevra::platform {

// Returns after one successful read, which may fill only part of the buffer. End of stream and
// errors both give 0, so callers cannot tell them apart.
std::size_t read_some(int fd, std::span<char> buffer) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part: if 4 of 10 bytes go out, the loop continues with the
        // remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace tevra::platform

#endif
