// Whole-file reading and atomic replacement on Windows; see files.h. Failures carry the
// system's error code; a file or folder that is not there reads as ERROR_FILE_NOT_FOUND,
// which has the value of ENOENT, so callers test one code on every system.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace

// Reads at most one byte past limit, so data longer than limit tells the caller that the file is
// too big. With limit 100000 and full reads, the loop asks for 65536 and then 34465 bytes, and
// stops at 100001.
ReadOutcome read_whole(const std::filesystem::path& path, std::size_t limit) {
    ReadOutcome out;
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        out.error = static_cast<int>(last_error());
        return out;
    }
    char buf[65536];
    while (out.data.size() <= limit) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof buf, limit + 1 - out.data.size()));
        DWORD n = 0;
        if (!::ReadFile(file.get(), buf, want, &n, nullptr)) {
            out.error = static_cast<int>(last_error());
            // A failed read gives the code without the part already read.
            out.data.clear();
            return out;
        }
        if (n == 0) break;
        out.data.append(buf, n);
    }
    return out;
}

Status write_whole(const std::filesystem::path& path, std::string_view data) {
    // Share mode 0 keeps others from opening the file while it is written; CREATE_ALWAYS empties
    // an existing one.
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    if (!file.valid()) return HostError::os(static_cast<int>(last_error()));
    while (!data.empty()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        if (!::WriteFile(file.get(), data.data(), want, &n, nullptr)) return HostError::os(static_cast<int>(last_error()));
        data.remove_prefix(n);
    }
    if (!::FlushFileBuffers(file.get())) return HostError::os(static_cast<int>(last_error()));
    return ok_status();
}

Status replace_atomically(const std::filesystem::path& target, const std::filesystem::path& tmp,
                          std::string_view data) {
    if (auto written = write_whole(tmp, data); !written) return written;
    // write_whole has closed its unshared handle by now, which the move needs. Copying is not
    // enabled, so both paths must be on one volume.
    if (!::MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return HostError::os(static_cast<int>(last_error()));
    return ok_status();
}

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
