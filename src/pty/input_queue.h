// A session's typed input on its way to the shell: the bytes accepted and not yet
// written, in the order they were accepted. Adding never waits: the session's writer
// thread is the only one that waits for the shell to read. The bytes not yet written are
// bounded, so a program that reads nothing holds at most the limit and a write past it
// is refused whole.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tevra::pty {

// 1 MiB: many screenfuls of pasted text, small beside what a session's output may hold.
inline constexpr std::size_t kInputLimit = std::size_t{1} << 20;

class InputQueue {
public:
    explicit InputQueue(std::size_t limit = kInputLimit) : limit_(limit) {}

    // Adds all of `data` or none of it: InputFull when the bytes not yet written would
    // pass the limit; once closed, the reason it was closed with.
    Status push(std::string_view data);
    // Waits until input is waiting or the queue is closed, and takes everything waiting;
    // empty once closed. What is taken counts against the limit until written().
    std::string take();
    // The writer has handed what it took to the shell.
    void written();
    // No more input: later pushes get `reason`, take() answers empty, what waits is
    // dropped. Answers how many accepted bytes may not have reached the shell (those
    // waiting and those taken), or nothing when it was closed already.
    std::optional<std::size_t> close(HostError reason);

private:
    const std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::string waiting_;
    std::size_t taken_ = 0;  // taken by the writer and not yet written
    std::optional<HostError> closed_;
};

}  // namespace tevra::pty
