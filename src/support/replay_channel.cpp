// ReplayChannel. The lock is never held while a receiver's send runs: that send may block
// on the receiver's flow control. Keeping a message in the replay and choosing its
// receiver happen under one lock, which is what puts every message either in a reattach's
// replay (and to the old receiver) or after it (to the new one).
#include "support/replay_channel.h"

#include <utility>

namespace tevra {

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the longest start of `text` of at most `limit` bytes that ends where a
// character starts (at least one character, so that the pieces always advance).
std::size_t piece_length(const std::string& text, std::size_t from, std::size_t limit) {
    std::size_t end = from + limit;
    if (end >= text.size()) return text.size() - from;
    while (end > from && is_continuation(text[end])) --end;
    if (end == from) {
        end = from + 1;
        while (end < text.size() && is_continuation(text[end])) ++end;
    }
    return end - from;
}

nlohmann::ordered_json data_message(std::string text) {
    nlohmann::ordered_json message = nlohmann::ordered_json::object();
    message["type"] = "data";
    message["data"] = std::move(text);
    return message;
}

}  // namespace

ReplayChannel::ReplayChannel(std::shared_ptr<SessionChannel> receiver, std::size_t bound)
    : bound_(bound), receiver_(std::move(receiver)) {}

bool ReplayChannel::send(const nlohmann::ordered_json& message) {
    std::shared_ptr<SessionChannel> receiver;
    {
        std::unique_lock lock(mutex_);
        handed_over_.wait(lock, [&] { return !handing_over_; });
        if (message.is_object() && message.value("type", "") == "data") {
            if (auto it = message.find("data"); it != message.end() && it->is_string()) {
                keep_locked(it->get_ref<const std::string&>());
            }
        }
        receiver = receiver_;
    }
    return receiver ? receiver->send(message) : false;
}

void ReplayChannel::reattach(std::shared_ptr<SessionChannel> receiver) {
    std::string text;
    {
        std::unique_lock lock(mutex_);
        // One hand-over at a time: a second reattach replays after the first is done.
        handed_over_.wait(lock, [&] { return !handing_over_; });
        handing_over_ = true;
        receiver_ = receiver;
        text.reserve(replay_bytes_);
        for (const auto& piece : replay_) text += piece;
    }
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = piece_length(text, at, kPieceBytes);
        receiver->send(data_message(text.substr(at, n)));  // a failed delivery changes nothing
        at += n;
    }
    {
        std::lock_guard lock(mutex_);
        handing_over_ = false;
    }
    handed_over_.notify_all();
}

std::string ReplayChannel::replay() const {
    std::lock_guard lock(mutex_);
    std::string text;
    text.reserve(replay_bytes_);
    for (const auto& piece : replay_) text += piece;
    return text;
}

void ReplayChannel::keep_locked(const std::string& text) {
    if (text.empty()) return;
    replay_.push_back(text);
    replay_bytes_ += text.size();
    while (replay_bytes_ > bound_) {
        std::string& oldest = replay_.front();
        const std::size_t excess = replay_bytes_ - bound_;
        if (excess >= oldest.size()) {
            replay_bytes_ -= oldest.size();
            replay_.pop_front();
            continue;
        }
        // Cut inside the oldest piece, where a character starts.
        std::size_t cut = excess;
        while (cut < oldest.size() && is_continuation(oldest[cut])) ++cut;
        oldest.erase(0, cut);
        replay_bytes_ -= cut;
        if (oldest.empty()) replay_.pop_front();
    }
}

}  // namespace tevra
