// HeldChannel. The lock is never held while the real channel's send runs: that send may
// block on the receiver's flow control, and discard() must still get through.
#include "support/held_channel.h"

#include <optional>

namespace tevra {

bool HeldChannel::send(const nlohmann::ordered_json& message) {
    std::shared_ptr<SessionChannel> target;
    {
        std::unique_lock lock(mutex_);
        std::optional<std::size_t> size;  // measured only while holding: passing on is the hot path
        for (;;) {
            if (state_ == State::Discarded) return false;
            if (state_ == State::Attached) break;
            if (state_ == State::Holding) {
                if (!size) size = message.dump().size();
                // One message larger than the limit is still taken when nothing else is
                // held, so the limit never stops a sender for good.
                if (held_.empty() || held_bytes_ + *size <= limit_) {
                    held_.emplace_back(message, *size);
                    held_bytes_ += *size;
                    return true;
                }
            }
            changed_.wait(lock);
        }
        target = target_;
    }
    return target->send(message);
}

bool HeldChannel::attach(std::shared_ptr<SessionChannel> target) {
    {
        std::unique_lock lock(mutex_);
        if (state_ != State::Holding) return false;
        state_ = State::HandingOver;
        target_ = target;
        while (!held_.empty() && state_ == State::HandingOver) {
            auto [message, size] = std::move(held_.front());
            held_.pop_front();
            held_bytes_ -= size;
            lock.unlock();
            target->send(message);  // a failed delivery changes nothing, as for any sender
            lock.lock();
        }
        if (state_ == State::HandingOver) state_ = State::Attached;
    }
    changed_.notify_all();
    return true;
}

void HeldChannel::discard() {
    {
        std::lock_guard lock(mutex_);
        state_ = State::Discarded;
        held_.clear();
        held_bytes_ = 0;
        target_.reset();
    }
    changed_.notify_all();
}

std::size_t HeldChannel::held_bytes() const {
    std::lock_guard lock(mutex_);
    return held_bytes_;
}

}  // namespace tevra
