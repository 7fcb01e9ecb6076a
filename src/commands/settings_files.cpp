// Whole-file reading and atomic replacement; see settings_files.h.
#include "commands/settings_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tevra::commands::files {

namespace {

// Closes a descriptor on every path out of a function.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // A failed open leaves -1 here, and close() sets -1 as well, so neither case closes anything.
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the close's failure (a late write error shows up here).
    int close() {
        const int r = ::close(fd_);
        // Cleared even when the close fails: the number may already belong to another file by the
        // time the destructor runs.
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }

private:
    int fd_;
};

}  // namespace

ReadOutcome read_whole(const std::filesystem::path& path, std::size_t limit) {
    ReadOutcome out;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        out.error = errno;
        return out;
    }
    char buf[65536];
    // Going on while the size equals the limit lets one extra byte in: with a limit of 10, a
    // 12-byte file gives 11 bytes, which shows the caller it is too long.
    while (out.data.size() <= limit) {
        const std::size_t want = std::min(sizeof buf, limit + 1 - out.data.size());
        const ssize_t n = ::read(fd.get(), buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = errno;
            // Drops what was read so far, so an error never comes with half a file.
            out.data.clear();
            return out;
        }
        if (n == 0) break;
        out.data.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

Status write_whole(const std::filesystem::path& path, std::string_view data) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return HostError::os(errno);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return HostError::os(errno);
        }
        // A write may take only part of the data; the next round goes on from this offset.
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) return HostError::os(errno);
    if (const int e = fd.close(); e != 0) return HostError::os(e);
    return ok_status();
}

Status replace_atomically(const std::filesystem::path& target, const std::filesystem::path& tmp,
                          std::string_view data) {
    // The target is untouched until the temporary file is written, flushed and closed, so a
    // failure here leaves the old settings in place.
    if (auto written = write_whole(tmp, data); !written) return written;
    if (::rename(tmp.c_str(), target.c_str()) != 0) return HostError::os(errno);
    return ok_status();
}

}  // namespace tevra::commands::files
