// A session channel that keeps a bounded replay of the session's recent output and can
// be pointed at a new receiver. The page's process may die while its shells run on; the
// page that comes back attaches here, gets the replay (the session's last output, as
// decoded text) and then the live output, with nothing lost or doubled between the two.
// The replay holds the last `bound` bytes of text (2 MiB unless told): the oldest text is
// dropped first, cut where a character starts.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/session_channel.h"

namespace tevra {

class ReplayChannel final : public SessionChannel {
public:
    static constexpr std::size_t kDefaultBound = 2u << 20;
    // The replay goes out as data messages of at most this many bytes: the widget takes
    // text fastest in writes of this order, and the receiver's flow control counts each.
    static constexpr std::size_t kPieceBytes = 256u << 10;

    explicit ReplayChannel(std::shared_ptr<SessionChannel> receiver, std::size_t bound = kDefaultBound);

    // A data message's text joins the replay; every message goes to the receiver, whose
    // answer is answered. Waits while a reattach hands the replay over.
    bool send(const nlohmann::ordered_json& message) override;

    // Makes `receiver` the receiver: it gets the replay as data messages, then every later
    // message. Sends arriving meanwhile wait for the replay to be handed over; a message
    // already on its way to the old receiver is in the replay and not sent again.
    void reattach(std::shared_ptr<SessionChannel> receiver);

    // What a reattach would replay now.
    std::string replay() const;

private:
    void keep_locked(const std::string& text);

    const std::size_t bound_;
    mutable std::mutex mutex_;
    std::condition_variable handed_over_;
    bool handing_over_ = false;
    std::deque<std::string> replay_;  // pieces of text, oldest first
    std::size_t replay_bytes_ = 0;
    std::shared_ptr<SessionChannel> receiver_;
};

}  // namespace tevra
