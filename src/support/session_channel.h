// The ordered message channel of one terminal session, as the session threads see it.
// The bridge's transports implement it. A send may block while the receiver is
// behind (flow control), and may fail; failures are ignored by the sender.
#pragma once

#include <nlohmann/json.hpp>

namespace tevra {

class SessionChannel {
public:
    virtual ~SessionChannel() = default;
    // Sends one session message ({"type":"data","data":…} or {"type":"exit","code":…}).
    // Returns false when the message could not be delivered.
    virtual bool send(const nlohmann::ordered_json& message) = 0;
};

}  // namespace tevra
