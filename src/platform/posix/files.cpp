// Bounded reading, atomic replacement and copies, private folders and modes on POSIX;
// see files.h.
#if !defined(_WIN32)

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/unique_fd.h"

namespace tevra::platform::files {

using posix::UniqueFd;

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr mode_t kPrivateFolder = 0700;

// O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer or reader;
// O_NOCTTY: a terminal device never becomes the host's controlling terminal.
constexpr int kNoWait = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A file opened for reading, or why not: the errno of the failure (EISDIR for a folder),
// or that it is not a regular file.
struct Opened {
    UniqueFd fd;
    int error = 0;
    bool not_regular = false;

    HostError failure() const {
        return error != 0 ? HostError::os(error) : HostError::io(std::string(kNotARegularFile));
    }
};

// The refusal of a file of this kind, if any.
bool refuse(const struct stat& st, Opened& out) {
    if (S_ISDIR(st.st_mode)) out.error = EISDIR;
    else if (!S_ISREG(st.st_mode)) out.not_regular = true;
    return out.error != 0 || out.not_regular;
}

// Opens a regular file for reading. The path is looked at first, so a device is never
// opened (opening some has effects), then the opened descriptor, so a file swapped in
// between is still caught.
Opened open_regular(const std::filesystem::path& path, struct stat& st) {
    Opened out;
    if (::stat(path.c_str(), &st) != 0) {
        out.error = errno;
        return out;
    }
    if (refuse(st, out)) return out;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | kNoWait));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        out.error = errno;
        return out;
    }
    if (!refuse(st, out)) out.fd = std::move(fd);
    return out;
}

// A temporary file being written: removed again unless commit() renamed it into place.
class Temporary {
public:
    explicit Temporary(std::filesystem::path path) : path_(std::move(path)) {}
    ~Temporary() {
        if (opened_) ::unlink(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Created (or emptied) with `mode`; a link or a non-regular file in its place fails.
    Status open(mode_t mode) {
        fd_.reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | kNoWait, kOwnerOnly));
        if (!fd_.valid()) return HostError::os(errno);
        opened_ = true;
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) return HostError::os(errno);
        if (S_ISDIR(st.st_mode)) return HostError::os(EISDIR);
        if (!S_ISREG(st.st_mode)) return HostError::io(std::string(kNotARegularFile));
        // The creation mode passed the umask; the wanted one is set exactly (also on a
        // left-over temporary file, which kept its own).
        if (::fchmod(fd_.get(), mode) != 0) return HostError::os(errno);
        return ok_status();
    }

    Status write(std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::write(fd_.get(), data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return HostError::os(errno);
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return ok_status();
    }

    // Flushes the bytes to disk, then renames the file over `target`.
    Status commit(const std::filesystem::path& target) {
        if (::fsync(fd_.get()) != 0) return HostError::os(errno);
        if (const int e = fd_.close(); e != 0) return HostError::os(e);
        if (::rename(path_.c_str(), target.c_str()) != 0) return HostError::os(errno);
        opened_ = false;
        return ok_status();
    }

private:
    std::filesystem::path path_;
    UniqueFd fd_;
    bool opened_ = false;
};

// The mode a file replacing `target` gets: the one of the regular file there, or owner-only.
mode_t replacement_mode(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return kOwnerOnly;
}

}  // namespace

ReadOutcome read_regular(const std::filesystem::path& path, std::size_t limit) {
    ReadOutcome out;
    struct stat st {};
    Opened opened = open_regular(path, st);
    if (!opened.fd.valid()) {
        out.error = opened.error;
        if (opened.not_regular) out.refused = kNotARegularFile;
        return out;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        out.refused = too_large_text(static_cast<unsigned long long>(st.st_size), limit);
        out.too_large = true;
        return out;
    }
    const UniqueFd fd = std::move(opened.fd);
    out.data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (out.data.size() <= limit) {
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
    if (out.data.size() > limit) {  // the file grew while it was read
        out.refused = too_large_text(out.data.size(), limit);
        out.too_large = true;
        out.data.clear();
    }
    return out;
}

Status create_private_folders(const std::filesystem::path& dir) {
    std::filesystem::path current;
    for (const auto& part : dir) {
        current /= part;
        if (part.empty() || ::mkdir(current.c_str(), kPrivateFolder) == 0) continue;
        if (errno != EEXIST) return HostError::os(errno);
        struct stat st {};
        if (::stat(current.c_str(), &st) != 0) return HostError::os(errno);
        if (!S_ISDIR(st.st_mode)) return HostError::os(ENOTDIR);
    }
    return ok_status();
}

Status replace_atomically(const std::filesystem::path& target, const std::filesystem::path& tmp,
                          std::string_view data) {
    Temporary out(tmp);
    if (auto opened = out.open(replacement_mode(target)); !opened) return opened;
    if (auto written = out.write(data); !written) return written;
    return out.commit(target);
}

Status copy_atomically(const std::filesystem::path& source, const std::filesystem::path& target,
                       const std::filesystem::path& tmp) {
    struct stat st {};
    const Opened in = open_regular(source, st);
    if (!in.fd.valid()) return in.failure();
    Temporary out(tmp);
    if (auto opened = out.open(st.st_mode & 07777); !opened) return opened;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return HostError::os(errno);
        }
        if (n == 0) break;
        if (auto written = out.write(std::string_view(buf, static_cast<std::size_t>(n))); !written) return written;
    }
    return out.commit(target);
}

Status create_owner_only(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | kNoWait, kOwnerOnly));
    if (!fd.valid()) return HostError::os(errno);
    if (const int e = fd.close(); e != 0) return HostError::os(e);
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
