// A session: one shell on one pseudo-console, with its three threads: the output pump
// (console output -> decoded data messages), the input writer (the session's input
// queue -> console input, the only place that waits for the shell to read) and the exit
// watcher (waits for the shell, tears the session down, sends the one exit message).
//
// How a session ends, every way; each place in session.cpp says which it is:
//  1. the shell exits by itself: the exit message carries its exit code;
//  2. kill(): the shell's process group is killed; the code is 1;
//  3. a signal from elsewhere: 128 + the signal number;
//  4. waiting for the shell fails: the code is null;
//  5. the start cannot be completed: nothing is sent; the child is ended and reaped.
// In cases 1-4 the session first leaves its table (the `ended` callback), then the
// output is drained, and the exit message is the session's last message. Input still
// waiting when a session ends is dropped (and logged).
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/pseudo_console.h"
#include "pty/input_queue.h"
#include "shells/launch.h"
#include "support/result.h"
#include "support/session_channel.h"

namespace tevra::pty {

inline constexpr std::size_t kReadBufferSize = 16384;

class Session : public std::enable_shared_from_this<Session> {
public:
    // Called on the exit watcher with the session id: `ended` once the shell has gone and
    // before the teardown, `finished` after the exit message (the watcher's last act).
    using Notice = std::function<void(const std::string& id)>;

    // Starts `launch` on a new console of cols x rows. The threads wait until
    // release(); until then the session sends nothing. Failures are Terminal errors.
    static Result<std::shared_ptr<Session>> start(std::string id, const shells::Launch& launch, std::uint16_t cols,
                                                 std::uint16_t rows, std::shared_ptr<SessionChannel> channel,
                                                 Notice ended, Notice finished);
    // The threads are joined or, when the session outlives its owner, left to finish.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Lets the threads run (the session is in its table).
    void release();

    const std::string& id() const { return id_; }
    std::optional<std::uint32_t> pid() const { return pid_; }
    // Queues all of `data` as typed input and returns at once: the writer thread hands it
    // to the shell in the order written. Past the input limit the write is refused
    // (InputFull); a failed hand-off is the answer of the writes after it.
    Status write(std::string_view data);
    Status resize(std::uint16_t cols, std::uint16_t rows);
    // Asks the shell to end (exit path 2); failures are ignored.
    void kill();
    // Joins the exit watcher once `finished` has been called.
    void join();

private:
    Session(std::string id, std::unique_ptr<platform::PseudoConsole> console,
            std::shared_ptr<platform::ChildProcess> child, std::shared_ptr<SessionChannel> channel);

    void pump(std::unique_ptr<platform::OutputReader> reader);
    void feed(std::unique_ptr<platform::InputWriter> writer);
    void watch(const Notice& ended, const Notice& finished);
    // The one teardown order: stop watching, close the input and the pseudo-console, join
    // the reader and the writer, reap the child (`end_child`: end it first; otherwise the
    // watcher has reaped it).
    void tear_down(bool end_child);

    const std::string id_;
    const std::optional<std::uint32_t> pid_;
    std::mutex console_mutex_;
    std::unique_ptr<platform::PseudoConsole> console_;  // null once closed
    InputQueue input_;
    std::shared_ptr<platform::ChildProcess> child_;
    std::unique_ptr<platform::Terminator> terminator_;
    std::shared_ptr<SessionChannel> channel_;
    std::promise<bool> gate_;
    std::shared_future<bool> go_;
    std::thread pump_;
    std::thread writer_;
    std::thread watcher_;
};

}  // namespace tevra::pty
