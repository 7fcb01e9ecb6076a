// The line-based JSON transport over a pair of file descriptors (standard input and
// output in the headless host). One request per input line; answers, session channel
// messages and events are written one JSON object per output line. The format is
// described in docs/stdio-bridge.md. A line longer than a request may be, or nested
// deeper, is answered with an error and dropped; the host reads on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "bridge/dispatcher.h"

namespace tevra::bridge {

// Writes whole lines to a descriptor; safe to use from any thread. After a failed write
// (the reader went away) every later write fails at once.
class LineWriter {
public:
    explicit LineWriter(int fd) : fd_(fd) {}
    bool write(const Json& message);

private:
    std::mutex mutex_;
    int fd_;
    bool broken_ = false;
};

class StdioTransport final : public EventSink {
public:
    StdioTransport(int in_fd, int out_fd);

    // Serves requests until the input ends; returns then (answers of calls still
    // running may be written later, until the transport is destroyed).
    void serve(Dispatcher& dispatcher);

    // Blocks until every request read so far has been answered.
    void wait_for_answers();

    // Handles one input line (without its line feed).
    void handle_line(Dispatcher& dispatcher, std::string_view line);

    void emit(const std::string& name, const Json& payload) override;

    // The channel for the integer channel id a caller put in `onEvent`; null for
    // anything else.
    std::shared_ptr<SessionChannel> channel_for(const Json& on_event);

private:
    int in_fd_;
    std::shared_ptr<LineWriter> writer_;

    struct Pending {
        std::mutex mutex;
        std::condition_variable idle;
        std::size_t count = 0;
    };
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace tevra::bridge
