// Files: whole-file reading and atomic replacement (write a ".tmp" sibling, flush it
// to disk, rename it over the target), shared by the settings file, the theme files and
// the window state; and the one test of whether a file can be executed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tevra::platform::files {

struct ReadOutcome {
    std::string data;
    int error = 0;  // errno of the failure, 0 on success
};

// Reads at most `limit` + 1 bytes (so callers can tell a file over the limit).
ReadOutcome read_whole(const std::filesystem::path& path,
                       std::size_t limit = std::numeric_limits<std::size_t>::max() - 1);

// Writes `data` to `path`, created or emptied first; not atomic.
Status write_whole(const std::filesystem::path& path, std::string_view data);

// Writes `data` to `tmp` and renames it to `target`. On failure `target` keeps its
// previous content (the temporary file may remain).
Status replace_atomically(const std::filesystem::path& target, const std::filesystem::path& tmp,
                          std::string_view data);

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
