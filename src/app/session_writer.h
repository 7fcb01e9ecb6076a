// The session file's writer: a thread of its own takes the newest text handed to it and
// replaces the file atomically (owner-only), at most once per interval while the text keeps
// changing, and once more with whatever is still pending when it closes. Handing text over
// only swaps it under a lock: typing and output never wait for the disk.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tevra::app {

// When the next write is due: at once for the first change after a quiet interval, else
// one interval after the last write; never while nothing changed.
class WriteSchedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit WriteSchedule(Clock::duration interval) : interval_(interval) {}

    void changed(Clock::time_point now);
    void written(Clock::time_point now);
    std::optional<Clock::time_point> due() const;

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> last_write_;
    std::optional<Clock::time_point> changed_at_;
};

class SessionWriter {
public:
    SessionWriter(std::filesystem::path path, std::chrono::milliseconds interval);
    ~SessionWriter();  // close()
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    // The newest session text; replaces any text not written yet.
    void update(std::string text);

    // Writes what is pending now and ends the thread; later updates are dropped. Safe to call twice.
    void close();

private:
    void run();
    void write(const std::string& text) const;

    std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    WriteSchedule schedule_;
    std::optional<std::string> pending_;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace tevra::app
