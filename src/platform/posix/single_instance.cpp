// Unix-socket single-instance guard.
#if !defined(_WIN32)

#include "platform/single_instance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>

#include "platform/handoff_message.h"
#include "platform/posix/unique_fd.h"

namespace tevra::platform {

using posix::UniqueFd;

namespace {

// Caps at 1,048,576 bytes what read_line gathers before a line feed turns up, so a peer that never
// ends its line cannot grow the buffer without bound.
constexpr std::size_t kMaxMessage = 1 << 20;

// Asks the kernel for the peer's credentials, which the peer cannot choose itself. A failed query
// counts as another user.
bool same_user(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == getuid();
}

bool write_all(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // MSG_NOSIGNAL turns a peer that has gone into an EPIPE error; without it SIGPIPE would by
        // default end the process.
        ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads up to the first line feed (or end of stream); false when too long or failed.
bool read_line(int fd, std::string& out) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A peer that closes without a line feed still delivers its text as the line; one that
        // sent nothing gives false.
        if (n == 0) return !out.empty();
        out.append(buf, static_cast<std::size_t>(n));
        auto nl = out.find('\n');
        if (nl != std::string::npos) {
            // Drops the line feed and whatever arrived after it, so a connection carries one
            // message each way.
            out.resize(nl);
            return true;
        }
        if (out.size() > kMaxMessage) return false;
    }
}

Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string p = path.string();
    // The terminating NUL must fit too: with a 108-byte sun_path, the longest path accepted is 107
    // bytes.
    if (p.size() >= sizeof addr.sun_path) return HostError::io("caminho do soquete longo demais: " + p);
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    return addr;
}

// Bounds each single recv and send, not the whole exchange. On expiry the call fails with EAGAIN,
// which read_line and write_all report as false.
void set_timeout(int fd, int seconds) {
    timeval tv{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Serves later launches on its own thread until destroyed, then removes the socket.
class SocketListener final : public InstanceListener {
public:
    SocketListener(UniqueFd listen_fd, std::filesystem::path socket_path, HandoffCallback on_handoff);
    ~SocketListener() override;
    SocketListener(const SocketListener&) = delete;
    SocketListener& operator=(const SocketListener&) = delete;

private:
    void run();
    void serve_one(int fd);

    UniqueFd listen_fd_;
    // Pipe whose only job is to wake run() out of its endless poll when the listener is destroyed.
    UniqueFd wake_read_, wake_write_;
    std::filesystem::path socket_path_;
    HandoffCallback on_handoff_;
    std::thread thread_;
};

// Whether `dir` may hold the socket: a folder itself (not a link), the user's own and
// closed to everyone else (mode 0700), as a runtime folder is made.
bool private_folder(const std::filesystem::path& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0777) == 0700;
}

// The first, in name order, of the private folders named `prefix` and six more
// characters in `temp_dir`; empty when there is none.
std::filesystem::path first_fresh_folder(const std::filesystem::path& temp_dir, const std::string& prefix) {
    std::filesystem::path first;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(temp_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if ((first.empty() || it->path() < first) && private_folder(it->path())) first = it->path();
    }
    return first;
}

}  // namespace

Result<std::filesystem::path> instance_dir(const std::optional<std::string>& runtime_dir,
                                           const std::filesystem::path& temp_dir) {
    if (runtime_dir && !runtime_dir->empty() && runtime_dir->front() == '/') {
        std::error_code ec;
        if (std::filesystem::is_directory(*runtime_dir, ec)) return std::filesystem::path(*runtime_dir);
    }
    const std::string name = "tevra-terminal-" + std::to_string(::getuid());
    const auto fixed = temp_dir / name;
    if (::mkdir(fixed.c_str(), 0700) != 0 && errno != EEXIST) return HostError::os(errno);
    if (private_folder(fixed)) return fixed;

    // Someone else's folder (or a link, or one open to others) must not receive our
    // launches, nor stop the start: the place is then a fresh folder, found again by
    // every later launch with the same rule.
    const std::string prefix = name + ".";
    if (auto found = first_fresh_folder(temp_dir, prefix); !found.empty()) return found;
    std::string made = (temp_dir / (prefix + "XXXXXX")).string();
    if (::mkdtemp(made.data()) == nullptr) return HostError::os(errno);
    // Launches making one at the same moment keep the first in name order, and remove
    // their own. A launch that looked before another made its folder keeps its own: a
    // second running instance, accepted, as it takes another user holding the name and
    // two first launches in the same instant; later launches go to the first.
    auto first = first_fresh_folder(temp_dir, prefix);
    if (first.empty()) return HostError::io("pasta de instância insegura: " + made);
    if (first != made) ::rmdir(made.c_str());
    return first;
}

SocketListener::SocketListener(UniqueFd listen_fd, std::filesystem::path socket_path, HandoffCallback on_handoff)
    : listen_fd_(std::move(listen_fd)), socket_path_(std::move(socket_path)), on_handoff_(std::move(on_handoff)) {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) == 0) {
        wake_read_.reset(wake[0]);
        wake_write_.reset(wake[1]);
    }
    // Started last, because run() uses the descriptors and the callback at once.
    thread_ = std::thread([this] { run(); });
}

// Wakes the thread and joins it before closing the socket it polls. The join waits for a handoff
// in progress, so the callback, which runs on that thread, must not destroy the listener.
SocketListener::~SocketListener() {
    if (wake_write_.valid()) {
        char c = 0;
        [[maybe_unused]] auto n = ::write(wake_write_.get(), &c, 1);
    }
    if (thread_.joinable()) thread_.join();
    listen_fd_.reset();
    std::error_code ec;
    std::filesystem::remove(socket_path_, ec);
}

void SocketListener::run() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
        // Without a wake pipe only the first entry is polled, and the second keeps its zero
        // revents.
        int n = ::poll(fds, wake_read_.valid() ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        UniqueFd fd(::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!fd.valid()) continue;
        serve_one(fd.get());
    }
}

void SocketListener::serve_one(int fd) {
    if (!same_user(fd)) return;  // another user's process: not heard
    // Clients are served one at a time, so a silent one must not hold up the others for long.
    set_timeout(fd, 5);
    std::string line;
    if (!read_line(fd, line)) return;
    auto msg = read_handoff_line(line);
    if (!msg) return;
    // The callback runs before the reply, so "ok" tells the launcher that the handoff was
    // delivered. Every earlier return closes the connection without a reply, which the launcher
    // reports as an error.
    on_handoff_(std::move(msg->argv), std::move(msg->cwd));
    write_all(fd, "ok\n");
}

// Returns {true, nullptr} when a running instance took the launch, or {false, listener} when this
// process becomes the instance.
Result<InstanceClaim> claim_instance(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                                     const std::string& cwd, HandoffCallback on_handoff) {
    auto path = dir / kInstanceSocketName;
    auto addr = socket_address(path);
    if (!addr) return addr.error();
    const std::string payload = handoff_line(argv, cwd);

    for (int attempt = 0; attempt < 3; ++attempt) {
        // A running instance answers on the socket.
        UniqueFd c(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!c.valid()) return HostError::os(errno);
        if (::connect(c.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof(sockaddr_un)) == 0) {
            set_timeout(c.get(), 10);
            std::string ack;
            if (same_user(c.get()) && write_all(c.get(), payload) && read_line(c.get(), ack) && ack == "ok")
                return InstanceClaim{true, nullptr};
            return HostError::io("a instância em execução não respondeu");
        }
        // Saved first, because closing the descriptor may change errno.
        const int err = errno;
        c.reset();
        // ENOENT means no socket file exists; ECONNREFUSED means the file is there but nobody
        // listens on it.
        if (err != ECONNREFUSED && err != ENOENT) return HostError::os(err);

        // Nobody listens: remove a stale socket and listen ourselves.
        if (err == ECONNREFUSED) ::unlink(path.c_str());
        UniqueFd s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!s.valid()) return HostError::os(errno);
        if (::bind(s.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof(sockaddr_un)) != 0) {
            if (errno == EADDRINUSE) continue;  // another launch won the race: hand over to it
            return HostError::os(errno);
        }
        ::chmod(path.c_str(), 0600);
        if (::listen(s.get(), 16) != 0) return HostError::os(errno);
        return InstanceClaim{false, std::make_unique<SocketListener>(std::move(s), path, std::move(on_handoff))};
    }
    // Reached only when all three attempts found the address taken at bind.
    return HostError::io("não foi possível registrar a instância única");
}

}  // namespace tevra::platform

#endif
