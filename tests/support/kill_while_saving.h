// Kills a child process in the middle of a save, for tests that check a killed save
// never leaves a half-written file behind.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

namespace tevra::testing {

// Forks a child that calls save(0), save(1), ... until it is killed, reporting each save
// it starts on a pipe; kills it with SIGKILL right after a random number (1 to 4) of
// reports and a random pause of up to max_pause, so the kill lands inside a save.
// `save` returns false when a save fails; the child then exits instead. Succeeds when
// the child ended by the kill.
inline ::testing::AssertionResult kill_while_saving(const std::function<bool(unsigned)>& save,
                                                    std::chrono::microseconds max_pause, std::mt19937& rng) {
    int fds[2];
    if (::pipe(fds) != 0) return ::testing::AssertionFailure() << "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return ::testing::AssertionFailure() << "fork failed";
    }
    if (child == 0) {
        ::close(fds[0]);
        for (unsigned i = 0;; ++i) {
            if (::write(fds[1], "s", 1) != 1) ::_exit(3);
            if (!save(i)) ::_exit(2);
        }
    }
    ::close(fds[1]);
    const int saves = std::uniform_int_distribution<int>(1, 4)(rng);
    bool reported = true;
    char c;
    for (int i = 0; i < saves && reported; ++i) reported = ::read(fds[0], &c, 1) == 1;
    if (reported) {
        // Not a wait for anything: only spreads the kill over the phases of a save.
        const auto pause = std::uniform_int_distribution<long long>(0, max_pause.count())(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(pause));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    if (!reported) return ::testing::AssertionFailure() << "the child stopped reporting saves, status " << status;
    if (!WIFSIGNALED(status)) return ::testing::AssertionFailure() << "the child exited by itself, status " << status;
    return ::testing::AssertionSuccess();
}

}  // namespace tevra::testing
