// A session channel that records every message and lets a test wait for output or for
// the exit message. It also checks what every session promises: data messages are
// never empty and have exactly the members type and data in that order, exactly one
// exit message comes last. Waits give up after a generous guard so that a hang fails
// the test instead of stalling the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/session_channel.h"

namespace tevra::testing {

class RecordingChannel : public SessionChannel {
public:
    static constexpr std::chrono::seconds kHangGuard{60};

    bool send(const nlohmann::ordered_json& message) override {
        std::lock_guard lock(mutex_);
        if (exited_) problems_.push_back("message after the exit message: " + message.dump());
        const auto type = message.value("type", "");
        if (type == "data") {
            if (message.size() != 2 || message.begin().key() != "type" || std::next(message.begin()).key() != "data" ||
                !message["data"].is_string() || message["data"].get_ref<const std::string&>().empty())
                problems_.push_back("bad data message: " + message.dump());
            else
                output_ += message["data"].get<std::string>();
        } else if (type == "exit") {
            if (message.size() != 2 || message.begin().key() != "type" || std::next(message.begin()).key() != "code")
                problems_.push_back("bad exit message: " + message.dump());
            exited_ = true;
            code_ = message["code"].is_null() ? std::nullopt : std::optional<std::uint32_t>(message["code"].get<std::uint32_t>());
        } else {
            problems_.push_back("unknown message: " + message.dump());
        }
        messages_.push_back(message);
        changed_.notify_all();
        return true;
    }

    // Waits until the decoded output contains `needle` `times` times; answers the output.
    std::string wait_for_output(const std::string& needle, std::size_t times = 1) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kHangGuard, [&] { return count(output_, needle) >= times || exited_; });
        return output_;
    }

    // Waits for the exit message; answers its code (nothing for null or a hang).
    std::optional<std::uint32_t> wait_exit() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, kHangGuard, [&] { return exited_; })) return std::nullopt;
        return code_;
    }

    bool exited() const {
        std::lock_guard lock(mutex_);
        return exited_;
    }
    std::string output() const {
        std::lock_guard lock(mutex_);
        return output_;
    }
    std::vector<nlohmann::ordered_json> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<std::string> problems() const {
        std::lock_guard lock(mutex_);
        return problems_;
    }

    static std::size_t count(const std::string& hay, const std::string& needle) {
        std::size_t n = 0;
        for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<nlohmann::ordered_json> messages_;
    std::vector<std::string> problems_;
    std::string output_;
    bool exited_ = false;
    std::optional<std::uint32_t> code_;
};

}  // namespace tevra::testing
