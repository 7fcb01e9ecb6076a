// Captures every log record (target, level, text) while it lives, then restores the
// previous sinks.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "support/log.h"

namespace tevra::testing {

struct LogRecord {
    std::string target;
    spdlog::level::level_enum level;
    std::string text;
    bool operator==(const LogRecord&) const = default;
};

class CapturedLog {
public:
    // The old sinks are saved before set_sinks replaces them, so records reach only this capture
    // while it lives.
    CapturedLog() : previous_(log::sinks()), sink_(std::make_shared<Sink>()) { log::set_sinks({sink_}); }
    ~CapturedLog() { log::set_sinks(previous_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Returns a copy taken under the lock, so callers can walk it while other threads keep
    // logging.
    std::vector<LogRecord> records() const {
        std::lock_guard lock(sink_->records_mutex);
        return sink_->records;
    }
    // Target, level and text must all match exactly; part of a text is not enough.
    bool contains(const LogRecord& r) const {
        for (const auto& x : records())
            if (x == r) return true;
        return false;
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        // Separate from the mutex base_sink holds around sink_it_, because records() reads from
        // outside the sink.
        mutable std::mutex records_mutex;
        std::vector<LogRecord> records;
        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(records_mutex);
            // The message only views its name and payload, so both are copied into strings to
            // outlive the call.
            records.push_back({std::string(msg.logger_name.begin(), msg.logger_name.end()), msg.level,
                               std::string(msg.payload.begin(), msg.payload.end())});
        }
        void flush_() override {}
    };
    std::vector<spdlog::sink_ptr> previous_;
    std::shared_ptr<Sink> sink_;
};

}  // namespace tevra::testing
