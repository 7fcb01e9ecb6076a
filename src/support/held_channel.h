// A session channel that holds a session's messages until the real channel is known:
// a shell started before anyone listens keeps its output in order here, and attach()
// hands it all over. Held messages are bounded: past the limit a send blocks, which
// pauses the shell as a receiver that falls behind does, until attach() or discard().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/session_channel.h"

namespace tevra {

class HeldChannel final : public SessionChannel {
public:
    static constexpr std::size_t kDefaultLimit = 1u << 20;

    // `limit`: bytes of held messages (as JSON text) above which a send waits.
    explicit HeldChannel(std::size_t limit = kDefaultLimit) : limit_(limit) {}

    // Holding: keeps the message (waiting while over the limit). Attached: passes it on
    // and answers what the real channel answers. Discarded: false at once.
    bool send(const nlohmann::ordered_json& message) override;

    // Forwards every held message to `target`, in order, then passes every later message
    // straight on; sends arriving during the hand-over wait for it to finish. Answers
    // false, forwarding nothing, when the channel was discarded or already attached.
    bool attach(std::shared_ptr<SessionChannel> target);

    // Drops what is held; every waiting and later send answers false.
    void discard();

    std::size_t held_bytes() const;

private:
    enum class State { Holding, HandingOver, Attached, Discarded };

    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Holding;
    std::deque<std::pair<nlohmann::ordered_json, std::size_t>> held_;  // (message, bytes)
    std::size_t held_bytes_ = 0;
    std::shared_ptr<SessionChannel> target_;
};

}  // namespace tevra
