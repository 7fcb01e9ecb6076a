// Runs a piece of a test in a forked child, for conditions a test must not set on its own
// process: another user's rights (as root, file modes do not stop reading) or a limit on
// file sizes that makes writes fail as on a full disk.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tevra::testing {

// The account an unprivileged child runs as when the tests run as root.
inline constexpr uid_t kNobody = 65534;

// Runs `body` in a forked child and answers the text it returned (or what went wrong).
inline std::string in_child(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(fds[0]);
        const std::string text = body();
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed, status " + std::to_string(status);
    return text;
}

// In a child: when running as root, hands `folder` (and everything in it) to the
// unprivileged account and becomes it, so file modes apply. False when that failed.
inline bool become_unprivileged(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return true;
    std::error_code ec;
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
    return !ec && ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// In a child: every write past `bytes` of a file fails with EFBIG, as writes on a full
// disk fail with ENOSPC (the limit holds for root too).
inline bool limit_file_size(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace tevra::testing
