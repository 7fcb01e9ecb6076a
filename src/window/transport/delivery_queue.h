// Everything the host sends to the page (command outcomes, session channel messages,
// channel releases, events), queued in order and handed to the main loop in batches:
// one delivery carries every entry queued since the last one, and only a few
// deliveries are in flight at a time. Channel flow control lives here too: a channel's
// messages count against it until the page acknowledges them, and a sender blocks
// while its channel is over the limit, so a slow page pauses the shell instead of
// growing memory.
//
// Entries use the page's wire form (view/src/bridge/transport.ts):
//   ["r",id,ok,value]  ["c",channel,seq,message]  ["x",channel]  ["e",name,payload]
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/dispatcher.h"
#include "support/session_channel.h"

namespace tevra::window {

using bridge::Json;

class DeliveryQueue : public std::enable_shared_from_this<DeliveryQueue> {
public:
    struct Limits {
        // Unacknowledged bytes before a channel's send blocks, shared by the channels that
        // have output unacknowledged: alone a channel may have all of it in flight, with
        // others each has its share but never less than channel_floor_bytes. Each
        // delivery's text is copied several times in the page before it is garbage, so this
        // bounds a burst's memory there: 1 MiB gave about 20 MB less at a burst's peak than
        // 4 MiB, and the same throughput within the spread of runs. Sharing it keeps
        // several floods from putting megabytes ahead of a typed key's echo.
        std::size_t channel_bytes = 1u << 20;
        int deliveries_in_flight = 3;
        std::size_t channel_floor_bytes = 128u << 10;
    };

    // wake is called (from any thread, never under the queue's lock) when entries are
    // waiting and a delivery may start: the owner then calls take_batch() on its loop.
    explicit DeliveryQueue(std::function<void()> wake, Limits limits);
    explicit DeliveryQueue(std::function<void()> wake) : DeliveryQueue(std::move(wake), Limits{}) {}

    // The page generation that calls are made from now; replies carry it so that an
    // outcome never reaches a later page whose call ids start again at 1.
    std::uint64_t generation() const;
    void push_reply(std::uint64_t generation, std::uint64_t id, const bridge::Outcome& outcome);
    void push_event(const std::string& name, const Json& payload);

    // A channel the page created with this id, in the current page. Null when the id is
    // not a non-negative integer, is already in use, or the page is not ready.
    std::shared_ptr<SessionChannel> open_channel(const Json& id);

    // The page acknowledged a channel's messages up to seq.
    void ack(std::int64_t channel, std::uint64_t seq);

    // The page started its transport: deliveries may begin (events queued meanwhile
    // are delivered to it).
    void page_ready();
    // The page is going away (navigation, reload): what was queued for it is dropped,
    // its channels fail from now on, and deliveries stop until the next page_ready().
    void page_gone();
    // The window is gone: every channel fails, nothing more is delivered.
    void close();

    // The owner's loop: the text of the next delivery (a JSON array) when entries wait
    // and fewer deliveries than the limit are in flight. Counts the delivery in flight.
    std::optional<std::string> take_batch();
    // A delivery taken by take_batch() finished (successfully or not).
    void delivered();

    // For tests and diagnostics.
    std::size_t unacknowledged_bytes(std::int64_t channel) const;
    int waiting_senders() const;

private:
    class Channel;
    friend class Channel;
    struct ChannelState {
        std::uint64_t next_seq = 1;
        std::size_t unacked = 0;
        std::deque<std::pair<std::uint64_t, std::size_t>> sizes;  // (seq, bytes) not yet acknowledged
        bool released = false;
    };

    bool send(std::uint64_t generation, std::int64_t channel, const Json& message);
    void release(std::uint64_t generation, std::int64_t channel);
    // Appends one entry; returns whether the owner should be woken. Lock held.
    bool append_locked(const std::string& entry);
    void wake_if(bool needed);
    // What `channel` may have unacknowledged now, given the other busy channels. Lock held.
    std::size_t channel_limit_locked(std::int64_t channel) const;

    std::function<void()> wake_;
    // Held while wake_ runs; after close() returns no wake-up is running or will run, so
    // the owner may go away.
    std::mutex wake_mutex_;
    bool wake_closed_ = false;
    Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable acked_;
    std::string pending_;  // entries joined by ',' (without the brackets)
    int in_flight_ = 0;
    int waiting_senders_ = 0;
    bool ready_ = false;
    bool closed_ = false;
    bool wake_pending_ = false;
    std::uint64_t generation_ = 0;
    std::map<std::int64_t, ChannelState> channels_;
};

}  // namespace tevra::window
