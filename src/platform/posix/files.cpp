// Whole-file reading and atomic replacement on POSIX; see files.h.
#if !defined(_WIN32)

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/posix/unique_fd.h"

namespace tevra::platform::files {

using posix::UniqueFd;

ReadOutcome read_whole(const std::filesystem::path& path, std::size_t limit) {
    ReadOutcome out;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        out.error = errno;
        return out;
    }
    char buf[65536];
    while (out.data.size() <= limit) {
        // Trims the last request so the total never passes limit + 1. The default limit is one
        // below the maximum, so this sum cannot wrap to 0.
        const std::size_t want = std::min(sizeof buf, limit + 1 - out.data.size());
        const ssize_t n = ::read(fd.get(), buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = errno;
            out.data.clear();
            return out;
        }
        if (n == 0) break;
        out.data.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

Status write_whole(const std::filesystem::path& path, std::string_view data) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) return HostError::os(errno);
    std::size_t done = 0;
    // Empty data skips the loop and leaves an empty file. After EINTR the same range is tried
    // again, since `done` has not moved.
    while (done < data.size()) {
        const ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return HostError::os(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Flushed before replace_atomically renames the file; otherwise a crash could leave the new
    // name on content that never reached the disk.
    if (::fsync(fd.get()) != 0) return HostError::os(errno);
    // Closed by hand because the destructor could not report an error.
    if (const int e = fd.close(); e != 0) return HostError::os(e);
    return ok_status();
}

Status replace_atomically(const std::filesystem::path& target, const std::filesystem::path& tmp,
                          std::string_view data) {
    if (auto written = write_whole(tmp, data); !written) return written;
    // Readers see either the old file or the new one, provided both paths are on the same file
    // system.
    if (::rename(tmp.c_str(), target.c_str()) != 0) return HostError::os(errno);
    return ok_status();
}

Status remove_if_present(const std::filesystem::path& path) {
    // ENOENT counts as success, so removing twice is harmless. A symbolic link is removed itself,
    // not the file it points to.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return HostError::os(errno);
    return ok_status();
}

bool is_executable(const std::string& path) {
    struct stat st {};
    // The regular-file test is needed because folders usually carry the execute bit too, where it
    // means they may be entered.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace tevra::platform::files

#endif
