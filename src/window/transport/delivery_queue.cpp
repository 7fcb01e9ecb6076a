// Batching, ordering and flow control of what the host sends to the page.
#include "window/transport/delivery_queue.h"

#include <algorithm>
#include <exception>

namespace tevra::window {

namespace {

// Collects entries from several threads into one text and lets the owner's loop take it in
// batches. The push functions, send() and release() build an entry, append_locked() joins it to
// pending_ under mutex_, and wake_ runs once that lock is let go; the owner then calls
// take_batch(). Each batch taken must be answered by delivered(), or its place in flight stays
// occupied and deliveries stop at the limit. page_gone() and close() raise the generation, which
// makes replies and channels of the earlier page stale.
std::string dump(const Json& value) {
    // Invalid UTF-8 cannot reach the page as JSON text; replace it rather than fail.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// The session channel handed to a session's threads.
class DeliveryQueue::Channel final : public SessionChannel {
public:
    Channel(std::shared_ptr<DeliveryQueue> queue, std::uint64_t generation, std::int64_t id)
        : queue_(std::move(queue)), generation_(generation), id_(id) {}

    // Dropping the last reference is what ends the channel. Building the entry may throw, and an
    // exception leaving a destructor would end the process.
    ~Channel() override {
        try {
            queue_->release(generation_, id_);
        } catch (...) {
            // Releasing only tells the page; nothing to do when that fails.
        }
    }

    bool send(const nlohmann::ordered_json& message) override { return queue_->send(generation_, id_, message); }

private:
    // Keeps the queue alive for as long as a session holds its channel, so a send after close()
    // still finds a queue and returns false.
    std::shared_ptr<DeliveryQueue> queue_;
    std::uint64_t generation_;
    std::int64_t id_;
};

DeliveryQueue::DeliveryQueue(std::function<void()> wake, Limits limits) : wake_(std::move(wake)), limits_(limits) {}

std::uint64_t DeliveryQueue::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

// True obliges the caller to call wake_if() after unlocking, since wake_pending_ is already set
// and later entries will not ask again. On false the entry just waits: a wake-up is already due,
// or page_ready() or delivered() will ask for one.
bool DeliveryQueue::append_locked(const std::string& entry) {
    if (!pending_.empty()) pending_ += ',';
    pending_ += entry;
    if (wake_pending_ || !ready_ || closed_ || in_flight_ >= limits_.deliveries_in_flight) return false;
    wake_pending_ = true;
    return true;
}

// wake_ runs with wake_mutex_ held, so it must not call close() or anything that wakes again on
// the same thread: the mutex is not recursive.
void DeliveryQueue::wake_if(bool needed) {
    if (!needed) return;
    std::lock_guard lock(wake_mutex_);
    if (!wake_closed_) wake_();
}

void DeliveryQueue::push_reply(std::uint64_t generation, std::uint64_t id, const bridge::Outcome& outcome) {
    const std::string entry =
        "[\"r\"," + std::to_string(id) + (outcome.ok ? ",true," : ",false,") + dump(outcome.value) + "]";
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the append, so page_gone() cannot come between them and
        // let an old reply into the new page's queue.
        if (closed_ || generation != generation_) return;
        wake = append_locked(entry);
    }
    wake_if(wake);
}

void DeliveryQueue::push_event(const std::string& name, const Json& payload) {
    // The name goes through dump() as well, which adds the quotes and escapes. Events carry no
    // generation, so one pushed before page_ready() is kept for that page.
    const std::string entry = "[\"e\"," + dump(Json(name)) + "," + dump(payload) + "]";
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        wake = append_locked(entry);
    }
    wake_if(wake);
}

std::shared_ptr<SessionChannel> DeliveryQueue::open_channel(const Json& id) {
    if (!id.is_number_integer()) return nullptr;
    const auto channel = id.get<std::int64_t>();
    // Also catches unsigned ids of 2^63 and above, which turn negative in the conversion.
    if (channel < 0) return nullptr;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || !ready_) return nullptr;
        // An id in use is refused without touching the existing channel's counts.
        if (!channels_.try_emplace(channel).second) return nullptr;
        generation = generation_;
    }
    return std::make_shared<Channel>(shared_from_this(), generation, channel);
}

bool DeliveryQueue::send(std::uint64_t generation, std::int64_t channel, const Json& message) {
    const std::string body = dump(message);
    const std::size_t size = body.size();
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        auto live = [&] { return !closed_ && generation == generation_ && channels_.count(channel) != 0; };
        auto may_go = [&] {
            if (!live()) return true;
            const auto& st = channels_.at(channel);
            return st.unacked == 0 || st.unacked + size <= channel_limit_locked(channel);
        };
        if (!may_go()) {
            ++waiting_senders_;
            acked_.wait(lock, may_go);
            --waiting_senders_;
        }
        if (!live()) return false;
        auto& st = channels_.at(channel);
        const std::uint64_t seq = st.next_seq++;
        st.unacked += size;
        st.sizes.emplace_back(seq, size);
        wake = append_locked("[\"c\"," + std::to_string(channel) + "," + std::to_string(seq) + "," + body + "]");
    }
    wake_if(wake);
    return true;
}

std::size_t DeliveryQueue::channel_limit_locked(std::int64_t channel) const {
    std::size_t busy = 1;  // this channel
    for (const auto& [id, st] : channels_)
        if (id != channel && st.unacked != 0) ++busy;
    return std::min(limits_.channel_bytes, std::max(limits_.channel_floor_bytes, limits_.channel_bytes / busy));
}

void DeliveryQueue::release(std::uint64_t generation, std::int64_t channel) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || generation != generation_) return;
        if (channels_.erase(channel) == 0) return;
        wake = append_locked("[\"x\"," + std::to_string(channel) + "]");
    }
    acked_.notify_all();  // the other channels' shares grow
    wake_if(wake);
}

void DeliveryQueue::ack(std::int64_t channel, std::uint64_t seq) {
    {
        std::lock_guard lock(mutex_);
        auto it = channels_.find(channel);
        if (it == channels_.end()) return;
        auto& st = it->second;
        // An acknowledgement covers everything up to seq: with 1, 2 and 3 outstanding, seq 2 frees
        // the first two. Repeating it frees nothing more.
        while (!st.sizes.empty() && st.sizes.front().first <= seq) {
            st.unacked -= st.sizes.front().second;
            st.sizes.pop_front();
        }
    }
    acked_.notify_all();
}

void DeliveryQueue::page_ready() {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        ready_ = true;
        if (!pending_.empty() && !wake_pending_ && in_flight_ < limits_.deliveries_in_flight) {
            wake_pending_ = true;
            wake = true;
        }
    }
    wake_if(wake);
}

// in_flight_ stays as it is, because batches already taken are still to be reported through
// delivered(). Senders blocked in send() wake, find their generation stale and return false.
void DeliveryQueue::page_gone() {
    {
        std::lock_guard lock(mutex_);
        ready_ = false;
        ++generation_;
        pending_.clear();
        channels_.clear();
    }
    acked_.notify_all();
}

void DeliveryQueue::close() {
    {
        // Taking this lock waits for a running wake_ to finish, and the flag stops later ones.
        std::lock_guard lock(wake_mutex_);
        wake_closed_ = true;
    }
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        ready_ = false;
        ++generation_;
        pending_.clear();
        channels_.clear();
    }
    acked_.notify_all();
}

std::optional<std::string> DeliveryQueue::take_batch() {
    std::lock_guard lock(mutex_);
    // Cleared even when no batch results; otherwise append_locked() would take a wake-up to be due
    // and never ask for another.
    wake_pending_ = false;
    if (!ready_ || closed_ || pending_.empty() || in_flight_ >= limits_.deliveries_in_flight) return std::nullopt;
    ++in_flight_;
    std::string batch;
    batch.reserve(pending_.size() + 2);
    batch += '[';
    batch += pending_;
    batch += ']';
    pending_.clear();
    return batch;
}

void DeliveryQueue::delivered() {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (in_flight_ > 0) --in_flight_;
        // Entries that arrived while the limit was reached asked for no wake-up, so the freed
        // place has to ask for them.
        if (ready_ && !closed_ && !pending_.empty() && !wake_pending_) {
            wake_pending_ = true;
            wake = true;
        }
    }
    wake_if(wake);
}

int DeliveryQueue::waiting_senders() const {
    std::lock_guard lock(mutex_);
    return waiting_senders_;
}

std::size_t DeliveryQueue::unacknowledged_bytes(std::int64_t channel) const {
    std::lock_guard lock(mutex_);
    auto it = channels_.find(channel);
    return it == channels_.end() ? 0 : it->second.unacked;
}

}  // namespace tevra::window
