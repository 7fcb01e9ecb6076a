// The test's side of a headless host's stdio bridge, whatever runs the host: requests
// written as JSON lines, and every line the host wrote so far, parsed, with waits for an
// answer, a channel's messages or the end of the output. A platform's StdioHost starts
// the executable, sends the lines and feeds what it reads here.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tevra::itest {

using Json = nlohmann::ordered_json;

// Nothing here measures time: the limit only turns a hang into a failure.
inline constexpr auto kGiveUp = std::chrono::seconds(60);

class HostLines {
public:
    virtual ~HostLines() = default;

    // Writes one request line to the host's input.
    virtual void send_line(const std::string& line) = 0;

    // Sends a request and waits for its answer line.
    Json call(const std::string& cmd, Json args = Json::object()) {
        const int id = next_id_++;
        send_line(Json{{"id", id}, {"cmd", cmd}, {"args", std::move(args)}}.dump());
        return wait_for([id](const Json& l) { return l.contains("id") && l["id"] == id; });
    }
    // The value of a successful call (fails the test otherwise).
    Json ok(const std::string& cmd, Json args = Json::object()) {
        Json answer = call(cmd, std::move(args));
        EXPECT_TRUE(answer.contains("ok")) << cmd << ": " << answer.dump();
        return answer.value("ok", Json());
    }
    // The error text of a failed call (fails the test otherwise).
    std::string error(const std::string& cmd, Json args = Json::object()) {
        Json answer = call(cmd, std::move(args));
        EXPECT_TRUE(answer.contains("error")) << cmd << ": " << answer.dump();
        return answer.contains("error") ? answer["error"].get<std::string>() : "";
    }

    // Starts a session of `profile` on channel `channel`; answers the session id.
    std::string spawn(const std::string& profile, int channel, Json cwd = nullptr) {
        Json id = ok("pty_spawn", {{"profileId", profile}, {"cwd", cwd}, {"cols", 80}, {"rows", 24}, {"onEvent", channel}});
        return id.is_string() ? id.get<std::string>() : std::string();
    }

    // The messages of a channel so far.
    std::vector<Json> messages(int channel) {
        std::lock_guard lock(mutex_);
        return messages_locked(channel);
    }
    // Waits until the channel's exit message has arrived; answers all its messages.
    std::vector<Json> wait_exit_message(int channel) {
        return wait_channel(channel, [](const std::vector<Json>& m) {
            for (const auto& x : m)
                if (x["type"] == "exit") return true;
            return false;
        });
    }
    // Waits until the channel's data so far, as data_text() shows it, contains `text`;
    // answers that text.
    std::string wait_data(int channel, const std::string& text) {
        std::string data;
        wait_channel(channel, [&](const std::vector<Json>& m) {
            data = data_text(joined_data(m));
            return data.find(text) != std::string::npos;
        });
        return data;
    }
    // Waits until the channel's data so far matches `pattern`; answers the match.
    std::smatch wait_match(int channel, const std::regex& pattern) {
        std::smatch match;
        wait_channel(channel, [&](const std::vector<Json>& m) {
            matched_ = data_text(joined_data(m));
            return std::regex_search(matched_, match, pattern);
        });
        return match;
    }
    static std::string joined_data(const std::vector<Json>& m) {
        std::string s;
        for (const auto& x : m)
            if (x["type"] == "data") s += x["data"].get<std::string>();
        return s;
    }

    Json wait_event() {
        return wait_for([](const Json& l) { return l.contains("event"); });
    }
    // Waits for a line that `match` accepts and that no earlier wait took.
    Json wait_line(const std::function<bool(const Json&)>& match) { return wait_for(match); }

    std::vector<Json> lines() {
        std::lock_guard lock(mutex_);
        return {lines_.begin(), lines_.end()};
    }

protected:
    // What a channel's data is compared as: the bytes themselves unless a platform's
    // terminal adds its own drawing to them.
    virtual std::string data_text(const std::string& data) const { return data; }

    // The reader thread: bytes of the host's output as they come, then the end.
    void feed(const char* data, std::size_t size) {
        std::lock_guard lock(mutex_);
        pending_.append(data, size);
        std::size_t start = 0;
        for (std::size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1) {
            Json line = Json::parse(pending_.substr(start, nl - start), nullptr, false);
            if (line.is_discarded()) ADD_FAILURE() << "not JSON: " << pending_.substr(start, nl - start);
            else lines_.push_back(std::move(line));
        }
        pending_.erase(0, start);
        changed_.notify_all();
    }
    void end_of_output() {
        std::lock_guard lock(mutex_);
        if (!pending_.empty()) ADD_FAILURE() << "output ended inside a line: " << pending_;
        eof_ = true;
        changed_.notify_all();
    }
    // Waits until the host's output has ended and all of it was read.
    void wait_end_of_output() {
        std::unique_lock lock(mutex_);
        EXPECT_TRUE(changed_.wait_for(lock, kGiveUp, [this] { return eof_; })) << "output still open";
    }

private:
    std::vector<Json> messages_locked(int channel) const {
        std::vector<Json> out;
        for (const auto& l : lines_)
            if (l.contains("channel") && l["channel"] == channel) out.push_back(l["message"]);
        return out;
    }

    std::vector<Json> wait_channel(int channel, const std::function<bool(const std::vector<Json>&)>& done) {
        std::unique_lock lock(mutex_);
        std::vector<Json> m;
        const bool ok = changed_.wait_for(lock, kGiveUp, [&] {
            m = messages_locked(channel);
            return done(m) || eof_;
        });
        m = messages_locked(channel);
        EXPECT_TRUE(ok && done(m)) << "channel " << channel << " never got there; data: " << joined_data(m);
        return m;
    }

    Json wait_for(const std::function<bool(const Json&)>& match) {
        std::unique_lock lock(mutex_);
        Json found;
        const bool ok = changed_.wait_for(lock, kGiveUp, [&] {
            for (std::size_t i = 0; i < lines_.size(); ++i) {
                if (consumed_.size() <= i) consumed_.resize(i + 1, false);
                if (!consumed_[i] && match(lines_[i])) {
                    consumed_[i] = true;
                    found = lines_[i];
                    return true;
                }
            }
            return eof_;
        });
        EXPECT_TRUE(ok && !found.is_null()) << "no matching line from the host";
        return found;
    }

    int next_id_ = 1;
    std::string matched_;  // the text a returned match points into
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string pending_;  // output after the last complete line
    std::deque<Json> lines_;
    std::vector<bool> consumed_;
    bool eof_ = false;
};

}  // namespace tevra::itest
