// Process snapshot from /proc/<pid>/stat: "pid (name) state ppid ...". The name may
// itself hold blanks and parentheses, so it runs to the last ')'.
#if !defined(_WIN32)

#include "platform/process_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/posix/unique_fd.h"

namespace tevra::platform {
namespace {

// /proc also holds entries that are not processes, such as "self" and "meminfo"; only the numeric
// names are process ids.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<ProcessEntry> read_stat(std::string_view pid_text) {
    const std::string path = "/proc/" + std::string(pid_text) + "/stat";
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;  // the process has gone meanwhile
    char buf[512];
    // The fields needed stand at the start of the line, so one short read is enough and the rest
    // may be cut off.
    const ssize_t n = ::read(fd.get(), buf, sizeof buf - 1);
    if (n <= 0) return std::nullopt;
    const std::string_view stat(buf, static_cast<std::size_t>(n));
    const auto open = stat.find('(');
    // Taking the last ')' keeps parentheses in the name: "7 (a) b) S 1" gives "a) b".
    const auto close = stat.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    ProcessEntry entry;
    entry.name.assign(stat.substr(open + 1, close - open - 1));
    // After the name: " S ppid ..."
    std::string_view rest = stat.substr(close + 1);
    if (rest.size() < 4) return std::nullopt;
    // Drops the blank, the state letter and the next blank, so " S 1 ..." becomes "1 ...".
    // from_chars does not skip blanks, and it stops by itself after the digits.
    rest.remove_prefix(3);
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), entry.parent_pid);
    if (ec != std::errc()) return std::nullopt;
    // The id comes from the folder name, already checked to be digits, so this fails only on a
    // number too large for the field.
    auto [q, ec2] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), entry.pid);
    if (ec2 != std::errc()) return std::nullopt;
    return entry;
}

}  // namespace

std::vector<ProcessEntry> process_snapshot() {
    std::vector<ProcessEntry> list;
    // The folder is closed on every return; unique_ptr does not call closedir when opendir gave
    // null.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/proc"), ::closedir);
    if (!dir) return list;
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string_view name(e->d_name);
        if (!all_digits(name)) continue;
        // A process can end between the listing and the read; it is then left out. The list is
        // therefore gathered over a short time, not at one instant.
        if (auto entry = read_stat(name)) list.push_back(std::move(*entry));
    }
    return list;
}

}  // namespace tevra::platform

#endif
