// Files: bounded reading of regular files, atomic replacement and atomic copies (write a
// ".tmp" sibling, flush it to disk, rename it over the target), the private folders and
// modes of what the host writes, shared by the settings file, the theme files, the window
// state and the log; and the one test of whether a file can be executed.
//
// Every file the host writes may hold the user's own data (a profile's environment can
// hold a token): a new file is readable by its owner only (0600 on POSIX), a folder the
// host creates is private to its owner (0700), an existing folder keeps its mode and a
// replaced file keeps the mode it had, so a user's own chmod survives every save.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tevra::platform::files {

struct ReadOutcome {
    std::string data;
    int error = 0;        // errno of a failed open or read (EISDIR for a folder), 0 otherwise
    std::string refused;  // set when the file is not read although it is there: why
    bool too_large = false;  // refused for its size alone (a regular file, so it can be copied)

    bool ok() const { return error == 0 && refused.empty(); }
    // The system's text of `error` ("... (os error N)"), or the refusal.
    std::string failure_text() const { return error != 0 ? HostError::os_error_text(error) : refused; }
};

// The refusals of read_regular.
inline constexpr std::string_view kNotARegularFile = "not a regular file";
inline std::string too_large_text(unsigned long long size, std::size_t limit) {
    return "too large: " + std::to_string(size) + " bytes, the limit is " + std::to_string(limit) + " bytes";
}

// Reads a whole regular file of at most `limit` bytes. The file is opened without
// blocking (a FIFO never stalls the caller) and checked on the opened descriptor, not by
// its path: a device, a FIFO or a socket (also behind a link) is refused as not a regular
// file, one over `limit` as too large, before a byte is read.
ReadOutcome read_regular(const std::filesystem::path& path, std::size_t limit);

// Creates `dir` and its missing parents, each new one private to its owner; existing
// folders keep their modes.
Status create_private_folders(const std::filesystem::path& dir);

// Writes `data` to `tmp` and renames it to `target`. The new file has the mode of the
// regular file it replaces, or is owner-only. On failure `target` keeps its previous
// content and the temporary file is removed.
Status replace_atomically(const std::filesystem::path& target, const std::filesystem::path& tmp,
                          std::string_view data);

// Copies the regular file `source` (any size, streamed) to `tmp`, flushes it and renames
// it to `target`, with the source's mode: `target` is either its earlier self or a whole
// copy, also on a full disk or when the process is killed midway. A source that cannot
// be opened or is not a regular file fails with its reason and writes nothing.
Status copy_atomically(const std::filesystem::path& source, const std::filesystem::path& target,
                       const std::filesystem::path& tmp);

// Creates the file at `path` owner-only when it is missing, so a library that then opens
// it by name (the log's writer) never creates it with wider modes. An existing file is
// left as it is.
Status create_owner_only(const std::filesystem::path& path);

// Removes the file at `path`; one that is not there counts as removed.
Status remove_if_present(const std::filesystem::path& path);

// An existing regular file (links followed) that this process may execute.
bool is_executable(const std::string& path);

// Paths from and to the host's UTF-8 texts. A plain std::string is converted in the
// system's narrow encoding, which on Windows need not be UTF-8 (a log folder under a
// user name such as "José" was lost that way).
inline std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace tevra::platform::files
