// Bounded reading, atomic replacement and copies, and folders on Windows; see files.h.
// Failures carry the system's error code; a file or folder that is not there reads as
// ERROR_FILE_NOT_FOUND, which has the value of ENOENT, so callers test one code on every
// system. Files and folders take the access rules of the folder they are made in (the
// user's own profile folders), so no mode is set here.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"

namespace tevra::platform::files {

// Reads, writes, replaces and removes files with Win32 calls. Error codes pass through last_error,
// which folds a missing folder into a missing file, and this assertion ties that code to ENOENT.
// replace_atomically builds on write_whole, so the new contents are flushed before they take the
// target's name.
static_assert(ERROR_FILE_NOT_FOUND == ENOENT);

namespace {

using windows::UniqueHandle;

DWORD last_error() {
    const DWORD e = ::GetLastError();
    return e == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : e;
}

// A file opened for reading, or why not: the system's code of the failure, or that it is
// not a file on a disk (a pipe, a console, a device).
struct Opened {
    UniqueHandle file;
    int error = 0;
    bool not_regular = false;

    HostError failure() const {
        return error != 0 ? HostError::os(error) : HostError::io(std::string(kNotARegularFile));
    }
};

Opened open_regular(const std::filesystem::path& path) {
    Opened out;
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        out.error = static_cast<int>(last_error());
        return out;
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        out.not_regular = true;
        return out;
    }
    out.file = std::move(file);
    return out;
}

// A temporary file being written: removed again unless commit() moved it into place.
class Temporary {
public:
    explicit Temporary(std::filesystem::path path) : path_(std::move(path)) {}
    ~Temporary() {
        file_.reset();
        if (opened_) ::DeleteFileW(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    Status open() {
        file_.reset(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
        if (!file_.valid()) return HostError::os(static_cast<int>(last_error()));
        opened_ = true;
        return ok_status();
    }

    Status write(std::string_view data) {
        while (!data.empty()) {
            DWORD n = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
            if (!::WriteFile(file_.get(), data.data(), want, &n, nullptr))
                return HostError::os(static_cast<int>(last_error()));
            data.remove_prefix(n);
        }
        return ok_status();
    }

    Status commit(const std::filesystem::path& target) {
        if (!::FlushFileBuffers(file_.get())) return HostError::os(static_cast<int>(last_error()));
        file_.reset();
        if (!::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return HostError::os(static_cast<int>(last_error()));
        opened_ = false;
        return ok_status();
    }

private:
    std::filesystem::path path_;
    UniqueHandle file_;
    bool opened_ = false;
};

}  // namespace

ReadOutcome read_regular(const std::filesystem::path& path, std::size_t limit) {
    ReadOutcome out;
    Opened opened = open_regular(path);
    if (!opened.file.valid()) {
        out.error = opened.error;
        if (opened.not_regular) out.refused = kNotARegularFile;
        return out;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(opened.file.get(), &size)) {
        out.error = static_cast<int>(last_error());
        return out;
    }
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        out.refused = too_large_text(static_cast<unsigned long long>(size.QuadPart), limit);
        out.too_large = true;
        return out;
    }
    char buf[65536];
    while (out.data.size() <= limit) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof buf, limit + 1 - out.data.size()));
        DWORD n = 0;
        if (!::ReadFile(opened.file.get(), buf, want, &n, nullptr)) {
            out.error = static_cast<int>(last_error());
            out.data.clear();
            return out;
        }
        if (n == 0) break;
        out.data.append(buf, n);
    }
    if (out.data.size() > limit) {  // the file grew while it was read
        out.refused = too_large_text(out.data.size(), limit);
        out.too_large = true;
        out.data.clear();
    }
    return out;
}

Status create_private_folders(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return HostError::os(ec);
    return ok_status();
}

Status replace_atomically(const std::filesystem::path& target, const std::filesystem::path& tmp,
                          std::string_view data) {
    Temporary out(tmp);
    if (auto opened = out.open(); !opened) return opened;
    if (auto written = out.write(data); !written) return written;
    return out.commit(target);
}

Status copy_atomically(const std::filesystem::path& source, const std::filesystem::path& target,
                       const std::filesystem::path& tmp) {
    const Opened in = open_regular(source);
    if (!in.file.valid()) return in.failure();
    Temporary out(tmp);
    if (auto opened = out.open(); !opened) return opened;
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(in.file.get(), buf, sizeof buf, &n, nullptr))
            return HostError::os(static_cast<int>(last_error()));
        if (n == 0) break;
        if (auto written = out.write(std::string_view(buf, n)); !written) return written;
    }
    return out.commit(target);
}

Status create_owner_only(const std::filesystem::path&) { return ok_status(); }

Status remove_if_present(const std::filesystem::path& path) {
    if (!::DeleteFileW(path.c_str())) {
        const DWORD e = last_error();
        // A file that is already gone counts as removed, and so does one whose folder is missing.
        if (e != ERROR_FILE_NOT_FOUND) return HostError::os(static_cast<int>(e));
    }
    return ok_status();
}

// Windows runs any file it is asked to: an existing file that is not a folder.
bool is_executable(const std::string& path) {
    const auto wide = windows::to_wide(path);
    if (!wide) return false;
    const DWORD attributes = ::GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace tevra::platform::files
