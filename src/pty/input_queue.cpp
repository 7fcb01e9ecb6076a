// The input queue: one lock over the waiting bytes; the writer is woken after it is released.
#include "pty/input_queue.h"

namespace tevra::pty {

Status InputQueue::push(std::string_view data) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return *closed_;
        // Waiting plus taken never passes the limit, so this subtraction cannot wrap: with a limit
        // of 10, 4 waiting and 3 taken, 3 bytes fit and 4 are refused.
        if (data.size() > limit_ - waiting_.size() - taken_) return HostError::input_full(limit_);
        waiting_.append(data);
    }
    ready_.notify_one();
    return ok_status();
}

std::string InputQueue::take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return closed_ || !waiting_.empty(); });
    if (closed_) return {};
    std::string bytes;
    bytes.swap(waiting_);
    // Assigned, not added: written() must come before the next take(), or the earlier batch drops
    // out of the count.
    taken_ = bytes.size();
    return bytes;
}

void InputQueue::written() {
    std::lock_guard lock(mutex_);
    taken_ = 0;
}

std::optional<std::size_t> InputQueue::close(HostError reason) {
    std::optional<std::size_t> dropped;
    {
        std::lock_guard lock(mutex_);
        // Counted before the clear below, and only on the first close.
        if (!closed_) dropped = waiting_.size() + taken_;
        closed_ = std::move(reason);
        waiting_.clear();
        waiting_.shrink_to_fit();
    }
    ready_.notify_all();
    return dropped;
}

}  // namespace tevra::pty
