// POSIX pseudo-terminals. The master side is the console; the shell runs in its own
// session with the slave side as controlling terminal. Every descriptor the host opens
// here is close-on-exec, and the child marks every inherited one close-on-exec too.
//
// The master is non-blocking and every wait is a poll() that also watches the console's
// close signal: when the console is closed the reader drains what is buffered and ends,
// and a writer waiting for room gives up. That is what ends a session's output even
// when a background grandchild keeps the slave side open after the shell has gone.
#if !defined(_WIN32)

#include "platform/pseudo_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/posix/unique_fd.h"

namespace tevra::platform {
namespace {

using posix::UniqueFd;

std::string os_text(int code) { return HostError::os_error_text(code); }

std::uint16_t at_least_one(std::uint16_t v) { return v < 1 ? 1 : v; }

// Raised once when the console is closed; stays readable from then on.
class CloseSignal {
public:
    CloseSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    void raise() {
        raised_.store(true, std::memory_order_release);
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(fd_.get(), &one, sizeof one);
    }
    // Cheap check for readers that find data without waiting.
    bool raised() const { return raised_.load(std::memory_order_acquire); }

private:
    UniqueFd fd_;
    std::atomic<bool> raised_{false};
};

// Waits until `fd` is ready for `events` or the console is closed. Returns false when
// the console has been closed.
Result<bool> wait_ready(int fd, short events, const CloseSignal& closed) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {closed.fd(), POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            return HostError::os(errno);
        }
        if (fds[1].revents != 0) return false;
        if (fds[0].revents != 0) return true;
    }
}

class PosixOutputReader final : public OutputReader {
public:
    PosixOutputReader(UniqueFd fd, std::shared_ptr<const CloseSignal> closed)
        : fd_(std::move(fd)), closed_(std::move(closed)) {}

    Result<std::size_t> read(std::span<char> buffer) override {
        for (;;) {
            if (!closing_ && closed_->raised()) closing_ = true;
            if (closing_ && drained_ >= kDrainLimit) return std::size_t{0};
            const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
            if (n >= 0) {
                if (closing_) drained_ += static_cast<std::size_t>(n);
                return static_cast<std::size_t>(n);
            }
            if (errno == EINTR) continue;
            // Linux reports EIO once the last slave descriptor is closed and the
            // buffered output has been read: the end of the stream.
            if (errno == EIO) return std::size_t{0};
            if (errno != EAGAIN) return HostError::os(errno);
            // Once the console is closed, what is buffered is all there is.
            if (closing_) return std::size_t{0};
            auto ready = wait_ready(fd_.get(), POLLIN, *closed_);
            if (!ready) return ready.error();
            if (!*ready) closing_ = true;
        }
    }

private:
    // After the close, a grandchild that keeps writing must not keep the stream open:
    // the drain stops at this much, far more than the terminal itself can hold.
    static constexpr std::size_t kDrainLimit = 1 << 20;

    UniqueFd fd_;
    std::shared_ptr<const CloseSignal> closed_;
    bool closing_ = false;
    std::size_t drained_ = 0;
};

class PosixInputWriter final : public InputWriter {
public:
    PosixInputWriter(UniqueFd fd, std::shared_ptr<const CloseSignal> closed)
        : fd_(std::move(fd)), closed_(std::move(closed)) {}

    Status write_all(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                // The child is not reading its input; wait for room or for the end.
                auto ready = wait_ready(fd_.get(), POLLOUT, *closed_);
                if (!ready) return ready.error();
                if (!*ready) return HostError::os(EIO);
                continue;
            }
            return HostError::os(n < 0 ? errno : EIO);
        }
        return ok_status();
    }

    // Bytes written to a master go straight to the terminal; nothing is held back.
    Status flush() override { return ok_status(); }

private:
    UniqueFd fd_;
    std::shared_ptr<const CloseSignal> closed_;
};

// Shared by a child and its terminators. `reaped` tells the terminator the pid may
// already belong to somebody else.
struct ChildState {
    std::mutex mutex;
    pid_t pid = -1;
    bool reaped = false;
    bool terminated = false;
};

class PosixTerminator final : public Terminator {
public:
    explicit PosixTerminator(std::shared_ptr<ChildState> state) : state_(std::move(state)) {}

    Status terminate() override {
        std::lock_guard lock(state_->mutex);
        if (state_->reaped) return HostError::os(ESRCH);
        state_->terminated = true;
        // The shell leads its own process group; end the whole group.
        if (::kill(-state_->pid, SIGKILL) == 0 || ::kill(state_->pid, SIGKILL) == 0) return ok_status();
        return HostError::os(errno);
    }

private:
    std::shared_ptr<ChildState> state_;
};

class PosixChildProcess final : public ChildProcess {
public:
    explicit PosixChildProcess(pid_t pid) : state_(std::make_shared<ChildState>()) { state_->pid = pid; }

    std::optional<std::uint32_t> pid() const override { return static_cast<std::uint32_t>(state_->pid); }

    std::unique_ptr<Terminator> terminator() override { return std::make_unique<PosixTerminator>(state_); }

    std::optional<std::uint32_t> wait() override {
        // Wait without reaping, so the pid cannot be reused while a terminator may still
        // signal it; reap under the lock the terminator takes.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(state_->pid), &info, WEXITED | WNOWAIT) != 0) {
            if (errno == EINTR) continue;
            std::lock_guard lock(state_->mutex);
            state_->reaped = true;  // someone else reaped it: never signal that pid again
            return std::nullopt;
        }
        std::lock_guard lock(state_->mutex);
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(state_->pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        state_->reaped = true;
        if (r < 0) return std::nullopt;
        if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
        if (state_->terminated) return 1u;
        if (WIFSIGNALED(status)) return static_cast<std::uint32_t>(128 + WTERMSIG(status));
        return std::nullopt;
    }

private:
    std::shared_ptr<ChildState> state_;
};

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// A relative path made whole with the host's current folder: the child changes to its
// own folder before it runs the program, and the program is the host's relative one.
std::string from_host_folder(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::error_code ec;
    const auto here = std::filesystem::current_path(ec);
    return ec ? path : (here / path).string();
}

const std::string& name_of(const ChildCommand& command) {
    return command.name.empty() ? command.program : command.name;
}

std::string command_line(const ChildCommand& command) {
    std::string line = name_of(command);
    for (const auto& a : command.args) line += " " + a;
    return line;
}

std::string folder_text(const ChildCommand& command) {
    if (command.cwd) return *command.cwd;
    std::error_code ec;
    auto here = std::filesystem::current_path(ec);
    return ec ? std::string(".") : here.string();
}

// Tells the parent why the child could not run, then ends the child.
[[noreturn]] void child_failed(int error_pipe) {
    const int code = errno;
    [[maybe_unused]] auto n = ::write(error_pipe, &code, sizeof code);
    ::_exit(127);
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void exec_child(int slave, int error_pipe, const char* path, char* const* argv, char* const* envp,
                             const char* cwd) {
    auto fail = [error_pipe]() { child_failed(error_pipe); };
    if (::setsid() < 0) fail();
    if (slave < 3) {
        slave = ::fcntl(slave, F_DUPFD_CLOEXEC, 3);  // keep it clear of 0-2 before dup2
        if (slave < 0) fail();
    }
    if (::ioctl(slave, TIOCSCTTY, 0) < 0) fail();
    for (int target = 0; target < 3; ++target)
        if (::dup2(slave, target) < 0) fail();
    // Descriptors another part of the process opened without close-on-exec stay here.
    ::close_range(3, UINT_MAX, CLOSE_RANGE_CLOEXEC);
    if (cwd != nullptr && ::chdir(cwd) < 0) fail();
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path, argv, envp);
    child_failed(error_pipe);
}

class PosixPseudoConsole final : public PseudoConsole {
public:
    PosixPseudoConsole(UniqueFd master, UniqueFd slave, std::shared_ptr<CloseSignal> closed)
        : master_(std::move(master)), slave_(std::move(slave)), closed_(std::move(closed)) {}

    ~PosixPseudoConsole() override { closed_->raise(); }

    Status resize(std::uint16_t cols, std::uint16_t rows) override {
        cols = at_least_one(cols);
        rows = at_least_one(rows);
        winsize ws{};
        ws.ws_col = cols;
        ws.ws_row = rows;
        if (::ioctl(master_.get(), TIOCSWINSZ, &ws) < 0)
            return HostError::terminal("failed to resize console to " + std::to_string(cols) + "x" +
                                       std::to_string(rows) + ": " + os_text(errno));
        return ok_status();
    }

    Result<std::unique_ptr<OutputReader>> output_reader() override {
        UniqueFd fd(::fcntl(master_.get(), F_DUPFD_CLOEXEC, 3));
        if (!fd.valid()) return HostError::terminal("failed to open console output: " + os_text(errno));
        return std::unique_ptr<OutputReader>(std::make_unique<PosixOutputReader>(std::move(fd), closed_));
    }

    Result<std::unique_ptr<InputWriter>> input_writer() override {
        UniqueFd fd(::fcntl(master_.get(), F_DUPFD_CLOEXEC, 3));
        if (!fd.valid()) return HostError::terminal("failed to open console input: " + os_text(errno));
        return std::unique_ptr<InputWriter>(std::make_unique<PosixInputWriter>(std::move(fd), closed_));
    }

    Result<std::unique_ptr<ChildProcess>> start(const ChildCommand& command) override {
        if (!slave_.valid()) return HostError::terminal("console already has a child");
        for (const auto* text : {&command.program, &command.name})
            if (has_nul(*text)) return HostError::terminal("invalid encoding for command line argument " + *text);
        for (const auto& a : command.args)
            if (has_nul(a)) return HostError::terminal("invalid encoding for command line argument " + a);
        for (const auto& e : command.environment)
            if (has_nul(e)) return HostError::terminal("invalid encoding for command line argument " + e);
        if (command.cwd && has_nul(*command.cwd))
            return HostError::terminal("invalid encoding for command line argument " + *command.cwd);

        auto failure = [&](int code) {
            return HostError::terminal("spawn `" + command_line(command) + "` in cwd `" + folder_text(command) +
                                       "` failed: " + os_text(code));
        };
        const std::string path = from_host_folder(command.program);

        // Everything the child needs is prepared before fork: it may not allocate.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(name_of(command).c_str()));
        for (const auto& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : command.environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const char* cwd = command.cwd ? command.cwd->c_str() : nullptr;

        int pipe_fds[2];
        if (::pipe2(pipe_fds, O_CLOEXEC) < 0) return failure(errno);
        UniqueFd error_read(pipe_fds[0]);
        UniqueFd error_write(pipe_fds[1]);

        // No host signal handler may run in the child before it resets them.
        sigset_t all, old;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &old);
        const pid_t pid = ::fork();
        if (pid == 0)
            exec_child(slave_.get(), error_write.get(), path.c_str(), argv.data(), envp.data(), cwd);
        const int fork_errno = errno;
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        if (pid < 0) return failure(fork_errno);
        error_write.reset();

        // The pipe closes on exec; an errno arriving instead means the child never ran.
        int child_errno = 0;
        ssize_t n;
        do {
            n = ::read(error_read.get(), &child_errno, sizeof child_errno);
        } while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof child_errno)) {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            return failure(child_errno);
        }
        slave_.reset();  // the host's hold on the child side
        return std::unique_ptr<ChildProcess>(std::make_unique<PosixChildProcess>(pid));
    }

private:
    UniqueFd master_;
    UniqueFd slave_;
    std::shared_ptr<CloseSignal> closed_;
};

// The slave side of `master`; an invalid descriptor with errno set on failure.
UniqueFd open_slave(int master) {
    UniqueFd slave(::ioctl(master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (slave.valid()) return slave;
    char name[128];
    if (const int err = ::ptsname_r(master, name, sizeof name); err != 0) {
        errno = err;
        return slave;
    }
    slave.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    return slave;
}

}  // namespace

Result<std::unique_ptr<PseudoConsole>> open_pseudo_console(std::uint16_t cols, std::uint16_t rows) {
    auto failure = [](int code) { return HostError::terminal("failed to create pseudo console: " + os_text(code)); };
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master.valid()) return failure(errno);
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) return failure(errno);
    UniqueFd slave = open_slave(master.get());
    if (!slave.valid()) return failure(errno);
    const int flags = ::fcntl(master.get(), F_GETFL);
    if (flags < 0 || ::fcntl(master.get(), F_SETFL, flags | O_NONBLOCK) < 0) return failure(errno);
    winsize ws{};
    ws.ws_col = at_least_one(cols);
    ws.ws_row = at_least_one(rows);
    if (::ioctl(master.get(), TIOCSWINSZ, &ws) < 0) return failure(errno);

    // Line editing in the child treats multi-byte characters as one.
    termios tio{};
    if (::tcgetattr(slave.get(), &tio) == 0) {
        tio.c_iflag |= IUTF8;
        ::tcsetattr(slave.get(), TCSANOW, &tio);
    }
    auto closed = std::make_shared<CloseSignal>();
    if (!closed->valid()) return failure(errno);

    auto console = std::make_unique<PosixPseudoConsole>(std::move(master), std::move(slave), std::move(closed));
    return std::unique_ptr<PseudoConsole>(std::move(console));
}

}  // namespace tevra::platform

#endif
