// The desktop on POSIX; see desktop.h.
#if !defined(_WIN32)

#include "platform/desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace tevra::platform {

namespace {

void on_sigpipe(int) {}

}  // namespace

Status open_with_xdg_open(const std::string& path) {
    const char* argv[] = {"xdg-open", path.c_str(), nullptr};
    pid_t pid;
    // Returns the error number itself rather than setting errno. No shell is involved, so blanks
    // and quotes in the path need no escaping.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) return HostError::config("xdg-open: " + HostError::os_error_text(rc));
    int status = 0;
    // A signal can interrupt the wait; it is then repeated, so the child is still reaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return HostError::config("xdg-open: " + HostError::os_error_text(errno));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return HostError::config("xdg-open terminou com o código " + std::to_string(WEXITSTATUS(status)));
    return ok_status();
}

void survive_broken_pipes() {
    struct sigaction sa {};
    // Doing nothing is enough: once the handler returns, the write fails with EPIPE.
    sa.sa_handler = on_sigpipe;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);
}

}  // namespace tevra::platform

#endif
