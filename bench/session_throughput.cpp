// A shell writing 64 MiB to its terminal, from spawn to the exit message, beside a
// minimal raw pty reader running the same command in the same run.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>

#include "pty/manager.h"
#include "support/log.h"

namespace {

// 64 × 1,048,576 = 67,108,864 bytes. Both benchmarks compare their own count with this exact
// figure, so a single lost or added byte counts as a failure.
constexpr std::size_t kBytes = 64u << 20;
// tr receives '\000' and turns each zero byte into the letter a. Output without newlines matters:
// a terminal normally expands a newline to CR LF, which would push the count above kBytes.
const std::string kScript = "head -c " + std::to_string(kBytes) + " /dev/zero | tr '\\000' a";

// Counts data and waits for the exit message.
class CountingChannel : public tevra::SessionChannel {
public:
    bool send(const nlohmann::ordered_json& message) override {
        std::lock_guard lock(mutex_);
        // Every type other than "data" is taken as the end of the session.
        if (message["type"] == "data") {
            // get_ref reads the string in place, so counting adds no copy to the measured time.
            bytes_ += message["data"].get_ref<const std::string&>().size();
        } else {
            exited_ = true;
            done_.notify_all();
        }
        return true;
    }
    std::size_t wait_exit() {
        std::unique_lock lock(mutex_);
        // The predicate covers an exit that arrived before this wait began, as well as spurious
        // wakeups.
        done_.wait(lock, [&] { return exited_; });
        return bytes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t bytes_ = 0;
    bool exited_ = false;
};

void BM_Session64MiB(benchmark::State& state) {
    // Log lines go to a null sink, so writing them costs the measurement nothing.
    tevra::log::set_sinks({std::make_shared<spdlog::sinks::null_sink_mt>()});
    tevra::pty::PtyManager manager;
    tevra::shells::Profile profile;
    profile.id = "bench";
    profile.command = "/bin/sh";
    profile.args = {"-c", kScript};
    auto lookup = [&](const std::string&) { return std::optional(profile); };
    for (auto _ : state) {
        // A new channel per iteration starts again with zero bytes and no exit seen.
        auto channel = std::make_shared<CountingChannel>();
        auto id = manager.spawn("bench", lookup, std::nullopt, 80, 24, channel);
        if (!id.ok()) state.SkipWithError(id.error().message().c_str());
        if (channel->wait_exit() != kBytes) state.SkipWithError("bytes lost");
    }
    manager.wait_idle();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// The least a reader can do: one pty, fork, exec, read until EIO, reap.
void BM_RawPty64MiB(benchmark::State& state) {
    std::vector<char> buffer(16384);
    for (auto _ : state) {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master);
        ::unlockpt(master);
        // The child's copies on 0, 1 and 2 lose close-on-exec and survive the exec. The parent
        // closes its own slave after the fork; while it stayed open, the read loop would never see
        // the end.
        const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // winsize takes rows first: 24 rows by 80 columns, the same size spawn gets as 80, 24.
        winsize ws{24, 80, 0, 0};
        ::ioctl(master, TIOCSWINSZ, &ws);
        const pid_t pid = ::fork();
        // setsid comes first because only a session leader can acquire a controlling terminal. If
        // exec fails, _exit ends the child without running the exit handlers inherited from the
        // benchmark.
        if (pid == 0) {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            ::dup2(slave, 0);
            ::dup2(slave, 1);
            ::dup2(slave, 2);
            ::execl("/bin/sh", "sh", "-c", kScript.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(slave);
        std::size_t total = 0;
        for (;;) {
            const ssize_t n = ::read(master, buffer.data(), buffer.size());
            if (n > 0) {
                total += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        ::waitpid(pid, nullptr, 0);
        ::close(master);
        if (total != kBytes) state.SkipWithError("bytes lost");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

}  // namespace

// Wall time is used because much of the work happens in the shell's processes, which this thread's
// CPU time would miss. Five iterations move 320 MiB.
BENCHMARK(BM_RawPty64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Session64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
